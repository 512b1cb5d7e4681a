// Fixtures of the platform's contract: a case runs once per backend in the test process
// (Backends/Suite.Case/Headless, .../Sdl, .../SdlScale2), and every window a case leaves is
// quit when it ends.
#pragma once

#include <Application.h>
#include <Headless.h>
#include <Window.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform::test {
// Names the backend where GoogleTest prints a case's parameter.
inline void
PrintTo(const ContractBackend& backend, std::ostream* out)
{
	*out << backend.name;
}
} // namespace platform::test

namespace fwtest {

// Quits every window the application still has, shown or not, then lets the platform
// settle. Locking a window that has quit meanwhile fails and is passed by.
inline void
QuitWindows()
{
	if (be_app != nullptr) {
		for (int32 i = be_app->CountWindows() - 1; i >= 0; i--) {
			BWindow* window = be_app->WindowAt(i);
			if (window != nullptr && window->Lock())
				window->Quit();
		}
	}
	platform::test::settle();
}

// A fixture whose windows go when the case ends.
template <class Base> class QuitsWindows : public Base {
protected:
	void TearDown() override { QuitWindows(); }
};
using WindowTest = QuitsWindows<::testing::Test>;

// A case of the contract, on the backend that is its parameter. The backend is chosen in the
// constructor, before any member (a fixture's BApplication) exists.
class BackendTest : public QuitsWindows<::testing::TestWithParam<platform::test::ContractBackend>> {
protected:
	BackendTest() : fStarted(platform::test::start_on(GetParam())) {}
	void SetUp() override
	{
		if (!fStarted && platform::test::running_backend() != GetParam().backend)
			GTEST_SKIP() << "another backend already runs in this process: run one backend's "
							"cases per process (ctest runs each case in a process of its own)";
	}

private:
	bool fStarted;
};

// The backends of the contract whose display shows popups.
inline std::vector<platform::test::ContractBackend>
BackendsWithPopups()
{
	std::vector<platform::test::ContractBackend> list;
	for (const auto& backend : platform::test::contract_backends()) {
		if (backend.popups)
			list.push_back(backend);
	}
	return list;
}

// The headless backend alone, for what only its display does (named in each such suite).
inline std::vector<platform::test::ContractBackend>
HeadlessBackend()
{
	for (const auto& backend : platform::test::contract_backends()) {
		if (std::string(backend.backend) == "headless")
			return {backend};
	}
	return {};
}

inline std::string
BackendName(const ::testing::TestParamInfo<platform::test::ContractBackend>& info)
{
	return info.param.name;
}

} // namespace fwtest

// Runs the parameterised suite on every backend of the contract.
#define FW_CONTRACT_SUITE(Suite)                                                                   \
	INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                      \
							 ::testing::ValuesIn(platform::test::contract_backends()),             \
							 fwtest::BackendName)
// Runs the suite on every backend of the contract that shows popups.
#define FW_CONTRACT_SUITE_WITH_POPUPS(Suite)                                                       \
	INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::ValuesIn(fwtest::BackendsWithPopups()),   \
							 fwtest::BackendName)
// Runs the suite on the headless backend alone.
#define FW_HEADLESS_SUITE(Suite)                                                                   \
	INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::ValuesIn(fwtest::HeadlessBackend()),      \
							 fwtest::BackendName)
