// Variables set for one test, every one put back as it was when the object goes.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Environment {
public:
	~Environment()
	{
		for (auto it = fSaved.rbegin(); it != fSaved.rend(); ++it) {
			if (it->second)
				setenv(it->first.c_str(), it->second->c_str(), 1);
			else
				unsetenv(it->first.c_str());
		}
	}
	void Set(const char* name, const std::optional<std::string>& value)
	{
		const char* old = getenv(name);
		fSaved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
		if (value)
			setenv(name, value->c_str(), 1);
		else
			unsetenv(name);
	}

private:
	std::vector<std::pair<std::string, std::optional<std::string>>> fSaved;
};
