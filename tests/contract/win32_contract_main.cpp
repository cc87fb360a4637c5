// The contract against the Win32 backend: a console program that runs every check in turn and
// prints "ok - NAME" or "not ok - NAME" with the failures, then "N passed, N failed". Its exit
// code is 0 when every check held.
#include <cstdio>
#include <string>
#include <vector>

#include "contract.h"
#include "platform/win32/win32_window_manager.h"
#include "platform/win32/windows_api.h"

namespace ledbanner::contract {
namespace {

// Time is the real clock; the user is SendInput, which the system treats as typed keys.
class Win32Environment final : public Environment {
 public:
  void Sleep(pf::UInt ms) override { ::Sleep(ms); }
  void PressKey(pf::UInt virtualKey, pf::UInt modifiers) override {
    std::vector<WORD> held;
    if ((modifiers & MOD_CONTROL) != 0) {
      held.push_back(VK_CONTROL);
    }
    if ((modifiers & MOD_SHIFT) != 0) {
      held.push_back(VK_SHIFT);
    }
    if ((modifiers & MOD_ALT) != 0) {
      held.push_back(VK_MENU);
    }
    std::vector<INPUT> inputs;
    const auto key = [&](WORD vk, bool up) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wVk = vk;
      input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
      inputs.push_back(input);
    };
    for (const WORD vk : held) {
      key(vk, false);
    }
    key(static_cast<WORD>(virtualKey), false);
    key(static_cast<WORD>(virtualKey), true);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
      key(*it, true);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }
};

int Run() {
  pf::Win32WindowManager wm;
  Win32Environment environment;
  pf::DeclaredFunctions user32(wm, [](const char* library, const char* name) {
    std::printf("not ok - %s cannot be found in %s\n", name, library);
    std::fflush(stdout);
    ::ExitProcess(2);
  });
  int passed = 0;
  int failed = 0;
  for (const Check& check : Checks()) {
    std::vector<std::string> failures;
    {
      Context context(wm, environment, user32,
                      [&](const std::string& failure) { failures.push_back(failure); });
      try {
        check.run(context);
      } catch (const CheckAborted&) {
        // Require has reported it.
      }
    }
    if (failures.empty()) {
      ++passed;
      std::printf("ok - %s\n", check.name);
    } else {
      ++failed;
      std::printf("not ok - %s\n", check.name);
      for (const std::string& failure : failures) {
        std::printf("#   %s\n", failure.c_str());
      }
    }
    std::fflush(stdout);
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace ledbanner::contract

int main() { return ledbanner::contract::Run(); }
