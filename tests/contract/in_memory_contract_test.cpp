// The contract against the in-memory window manager, one test per check.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "contract.h"
#include "platform/in_memory/in_memory_window_manager.h"

namespace ledbanner::contract {
namespace {

// Time is the virtual clock; the user is the window manager's own test input.
class InMemoryEnvironment final : public Environment {
 public:
  explicit InMemoryEnvironment(pf::InMemoryWindowManager& wm) : wm_(wm) {}
  void Sleep(pf::UInt ms) override { wm_.Queue().AdvanceClock(ms); }
  void PressKey(pf::UInt virtualKey, pf::UInt modifiers) override {
    wm_.Desktop().PressKey(static_cast<int>(virtualKey), modifiers);
  }

 private:
  pf::InMemoryWindowManager& wm_;
};

class Contract : public ::testing::TestWithParam<Check> {};

TEST_P(Contract, HoldsForTheInMemoryWindowManager) {
  pf::InMemoryWindowManager wm;
  InMemoryEnvironment environment(wm);
  pf::DeclaredFunctions user32(wm, [](const char* library, const char* name) {
    throw std::runtime_error(std::string(name) + " is missing from " + library);
  });
  Context context(wm, environment, user32,
                  [](const std::string& failure) { ADD_FAILURE() << failure; });
  try {
    GetParam().run(context);
  } catch (const CheckAborted&) {
    // Require has reported it.
  }
}

INSTANTIATE_TEST_SUITE_P(Checks, Contract, ::testing::ValuesIn(Checks()),
                         [](const ::testing::TestParamInfo<Check>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace ledbanner::contract
