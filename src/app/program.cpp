/*
 * Runs one life of the program. The constructor wires the run-time, the declared functions, whose
 * missing-function handler ends the process through Runtime::Fatal, and the form. ProgramStart
 * runs Start and then the message loop, and RunProgram then calls Shutdown. Events stay held while
 * the form is built, so no handler fires before BindHandlers attaches them. Shutdown holds them
 * again before the exit routines and the platform release run.
 */
#include "app/program.h"

#include <string>
#include <string_view>

#include "marquee/marquee.h"
#include "placement/hotkeys.h"
#include "placement/topmost.h"
#include "placement/window_snapshot.h"

namespace ledbanner::app {

namespace {

std::u16string Widen(const char* ascii) {
  std::u16string text;
  for (; *ascii != '\0'; ++ascii) {
    // The byte is read as unsigned, so a byte above 127 becomes a unit from 128 to 255 rather than
    // a negative value.
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(*ascii)));
  }
  return text;
}

void SetWorkingDirectoryToExecutable(platform::WindowManager& wm) {
  const std::u16string path = wm.GetModuleFileNameW();
  // For "C:\app\x.exe" this sets "C:\app". When the only separator is the first character, length
  // 1 keeps "/" instead of an empty path; with no separator the directory is left alone.
  const std::size_t slash = path.find_last_of(u"\\/");
  if (slash != std::u16string::npos) {
    wm.SetCurrentDirectoryW(std::u16string_view(path).substr(0, slash == 0 ? 1 : slash));
  }
}

}  // namespace

int StartRoutine() { return 0; }

void ProgramCleanup() { placement::windowList.Clear(); }

Program::Program(platform::WindowManager& windowManager)
    : runtime_(windowManager),
      user32_(windowManager,
              [this](const char* library, const char* name) {
                runtime_.Fatal(u"The function " + Widen(name) + u" cannot be found in " +
                               Widen(library) + u".");
              }),
      form_(runtime_, BannerWindowDescription()) {
  // ReleasePlatform frees the libraries that the declared functions loaded.
  runtime_.AddPlatformRelease([this] { user32_.Release(); });
}

std::int32_t Program::ProgramStart() {
  Start();
  // The loop's result is kept for ExitCode; ProgramStart itself always returns 0.
  exitCode_ = runtime_.RunMessageLoop(form_);
  return 0;
}

void Program::Start() {
  SetWorkingDirectoryToExecutable(runtime_.Wm());
  placement::windowList.Clear();
  placement::ForgetHotkeyIds();
  runtime_.RegisterExitRoutine(&ProgramCleanup);
  StartRoutine();
  LoadBannerWindow();
}

void Program::LoadBannerWindow() {
  runtime_.HoldEvents();
  form_.Build();
  runtime_.ReleaseEvents();
  banner_.emplace(form_);
  BindHandlers(*banner_);
  // The created event is raised by hand, after BindHandlers, so that onCreated is already bound
  // when it runs.
  form_.RaiseCreated();
  form_.ShowAndActivate();
}

void Program::BindHandlers(const BannerWindow& w) {
  // Each handler is given only the controls it uses. The references live as long as the form,
  // which this program owns.
  form_.onCreated = [this, &w] {
    placement::WindowReady(w.编辑框1, form_, w.标签1, runtime_.Hotkeys());
  };
  w.编辑框1.onTextChanged = [&w] { marquee::InputEdited(w.编辑框1, w.编辑框2); };
  w.时钟1.onTick = [&w] { marquee::ScrollStep(w.编辑框2, w.图片框1); };
  w.选择框1.onClicked = [this, &w] { placement::TopmostToggle(form_, w.选择框1); };
  w.标签1.onFeedback = [this, &w](std::int32_t first, std::int32_t second) {
    placement::HotkeyFeedback(form_, w.选择框1, user32_, first, second);
    return platform::LResult{0};
  };
}

void Program::Shutdown() {
  runtime_.HoldEvents();  // no handler runs from here on
  runtime_.RunExitRoutines();
  runtime_.ReleasePlatform();
}

int RunProgram(platform::WindowManager& windowManager) {
  Program program(windowManager);
  program.ProgramStart();
  program.Shutdown();
  return program.ExitCode();
}

}  // namespace ledbanner::app
