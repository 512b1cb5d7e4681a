// Helpers shared by the shell's tests: settings-file bytes and counting shown windows.
#pragma once

#include <Headless.h>
#include <SupportDefs.h>
#include <Window.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fwtest {

using Bytes = std::vector<uint8>;

// 999 three times, and 12, 85 and 999, as the table writes them.
inline const Bytes kDefaults = {0x01, 0xE7, 0x03, 0, 0, 0xE7, 0x03, 0, 0, 0xE7, 0x03, 0, 0};
inline const Bytes k12_85_999 = {0x01, 0x0C, 0, 0, 0, 0x55, 0, 0, 0, 0xE7, 0x03, 0, 0};

inline Bytes
read_bytes(const std::filesystem::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void
write_bytes(const std::filesystem::path& path, const Bytes& bytes)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Shown windows with exactly that title.
inline int
count_windows(const char* title)
{
	int n = 0;
	for (BWindow* window : platform::test::windows())
		n += std::string(window->Title()) == title;
	return n;
}

} // namespace fwtest
