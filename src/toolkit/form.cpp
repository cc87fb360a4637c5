/*
 * Builds the banner's top-level window and its controls from a WindowDescription, then runs the
 * window's message handling and keyboard navigation. Build registers the classes, creates the
 * centred popup window, makes one control per layout row, moves each control under the parent its
 * row names, sets the stacking order and shows the controls. WindowProc finds the Form through the
 * creation parameter at WM_NCCREATE and through the window's user data after that. OnMessage first
 * lets RouteToChild send child notifications and colour requests to their controls, then handles
 * background, dragging, focus memory, cursor and quitting. PreTranslate gives the message loop Esc
 * and Tab for any window inside the form.
 */
#include "toolkit/form.h"

#include <cstdlib>

#include "platform/win_constants.h"
#include "toolkit/check_box.h"
#include "toolkit/edit_box.h"
#include "toolkit/geometry.h"
#include "toolkit/label.h"
#include "toolkit/picture_box.h"
#include "toolkit/timer.h"

namespace ledbanner::toolkit {

namespace pf = platform;

namespace {

// Control ids start here and rise by one per layout row, in layout order; each is the child id
// given at creation, so a control's WM_COMMAND carries it.
constexpr int kFirstControlId = 1001;
// Caps the walk up the parent chain in Contains, so a chain deeper than 64 windows returns false
// instead of looping on.
constexpr int kMaxTreeDepth = 64;

// One concrete control per layout kind; each gets the form, its row and its id, but no window
// until Create runs.
std::unique_ptr<Control> MakeControl(Form& form, const ControlDescription& description, int id) {
  switch (description.kind) {
    case ControlKind::PictureBox:
      return std::make_unique<PictureBox>(form, description, id);
    case ControlKind::Label:
      return std::make_unique<Label>(form, description, id);
    case ControlKind::TransparentLabel:
      return std::make_unique<TransparentLabel>(form, description, id);
    case ControlKind::EditBox:
      return std::make_unique<EditBox>(form, description, id);
    case ControlKind::CheckBox:
      return std::make_unique<CheckBox>(form, description, id);
    case ControlKind::Timer:
      return std::make_unique<Timer>(form, description, id);
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Form

Form::Form(Runtime& runtime, const WindowDescription& description)
    : runtime_(runtime), description_(description) {}

Form::~Form() {
  // The window goes first: its destruction still sends messages to the controls.
  hwnd_.Reset();
}

// Puts the form's pointer in the window's user data, where WindowProc reads it for every message
// after WM_NCCREATE.
void Form::Attach(pf::Hwnd hwnd) {
  hwnd_ = UniqueWindow(Wm(), hwnd);
  Wm().SetWindowLongPtrW(hwnd, pf::GWLP_USERDATA, reinterpret_cast<pf::LongPtr>(this));
}

// IsWindow also catches a handle that the system has already destroyed.
bool Form::Exists() const { return hwnd_ && Wm().IsWindow(hwnd_.Get()); }

Control& Form::Find(std::u16string_view name) const {
  for (const auto& control : controls_) {
    if (control->Name() == name) {
      return *control;
    }
  }
  std::abort();  // the program asked for a control its own layout does not have
}

// A control whose window is gone has a null handle (ControlProc resets it at WM_NCDESTROY), so
// without this check a message with no sender would find that control.
Control* Form::ControlByHandle(pf::Hwnd hwnd) const {
  if (hwnd == pf::Hwnd{}) {
    return nullptr;
  }
  for (const auto& control : controls_) {
    if (control->Handle() == hwnd) {
      return control.get();
    }
  }
  return nullptr;
}

// The second and third registrations reuse controlClass and change only the style and the name, so
// both keep ControlProc and the arrow cursor.
void Form::RegisterClasses() {
  pf::WindowClass windowClass;
  windowClass.wndProc = &Form::WindowProc;
  windowClass.cursor = Wm().LoadCursorW(pf::IDC_ARROW);
  windowClass.icon = Wm().LoadImageW(description_.iconResource, 32, 32);
  windowClass.iconSmall = Wm().LoadImageW(description_.iconResource, 16, 16);
  windowClass.className = description_.className;
  Wm().RegisterClassExW(windowClass);

  pf::WindowClass controlClass;
  controlClass.wndProc = &Control::ControlProc;
  controlClass.cursor = windowClass.cursor;
  controlClass.className = Timer::kClassName;
  Wm().RegisterClassExW(controlClass);
  // A picture box draws a frame on every change of a child; a DC of its own spares it the
  // GetDC and ReleaseDC of each.
  controlClass.style = pf::CS_OWNDC;
  controlClass.className = PictureBox::kClassName;
  Wm().RegisterClassExW(controlClass);
}

// Centres the window on the primary screen: a screen 1920 wide and a window 600 wide give x = 660;
// a window wider than the screen gets a negative x.
void Form::CreateMainWindow() {
  const int x = (Wm().GetSystemMetrics(pf::SM_CXSCREEN) - description_.width) / 2;
  const int y = (Wm().GetSystemMetrics(pf::SM_CYSCREEN) - description_.height) / 2;
  const pf::Hwnd created =
      Wm().CreateWindowExW(0, description_.className, description_.title,
                           pf::WS_POPUP | pf::WS_MINIMIZEBOX | pf::WS_CLIPCHILDREN, x, y,
                           description_.width, description_.height, pf::Hwnd{}, 0, this);
  // The window took this form at WM_NCCREATE (see WindowProc), so hwnd_ already holds it.
  if (created == pf::Hwnd{} || hwnd_.Get() != created) {
    runtime_.Fatal(u"The banner window cannot be created.");
  }
  const pf::Hwnd hwnd = hwnd_.Get();

  // Take off a title bar that the system may have given the new window, then fix the size.
  const auto style = static_cast<pf::UInt>(Wm().GetWindowLongPtrW(hwnd, pf::GWL_STYLE));
  // SWP_FRAMECHANGED makes the system recompute the frame after the style change, so the client
  // area takes the caption's place.
  if ((style & pf::WS_CAPTION) != 0) {
    Wm().SetWindowLongPtrW(hwnd, pf::GWL_STYLE, static_cast<pf::LongPtr>(style & ~pf::WS_CAPTION));
    Wm().SetWindowPos(hwnd, pf::Hwnd{}, 0, 0, 0, 0,
                      pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE |
                          pf::SWP_FRAMECHANGED);
  }
  pf::Rect rect;
  Wm().GetWindowRect(hwnd, &rect);
  // The frame change may have altered the outer size, so the size is set again to what the
  // description asks for.
  if (rect.Width() != description_.width || rect.Height() != description_.height) {
    Wm().SetWindowPos(hwnd, pf::Hwnd{}, 0, 0, description_.width, description_.height,
                      pf::SWP_NOMOVE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE);
  }
  Wm().SendMessageW(hwnd, pf::WM_SETICON, pf::ICON_BIG,
                    pf::ToLParam(Wm().LoadImageW(description_.iconResource, 32, 32)));
  Wm().SendMessageW(hwnd, pf::WM_SETICON, pf::ICON_SMALL,
                    pf::ToLParam(Wm().LoadImageW(description_.iconResource, 16, 16)));
  Wm().SendMessageW(hwnd, pf::WM_SETFONT, pf::ToWParam(StockFont(Wm(), pf::DEFAULT_GUI_FONT)), 0);
}

void Form::Build() {
  RegisterClasses();
  CreateMainWindow();

  // Each control is first created as a child of the main window; a failed creation ends the
  // program, so no control in controls_ keeps a null handle.
  int id = kFirstControlId;
  for (const ControlDescription& description : description_.controls) {
    controls_.push_back(MakeControl(*this, description, id++));
    Control& control = *controls_.back();
    control.Create(hwnd_.Get());
    if (control.Handle() == pf::Hwnd{}) {
      runtime_.Fatal(u"The banner window cannot be created: a control failed.");
    }
  }
  // Controls that live inside another one move there now; their numbers stay as they are.
  for (const auto& control : controls_) {
    // This second pass runs only after every control exists, because Find must see the named
    // parent in controls_, wherever it stands in the layout.
    if (!control->Description().parent.empty()) {
      Control& parent = Find(control->Description().parent);
      Wm().SetParent(control->Handle(), parent.Handle());
      // Only a picture box becomes a composer; it is told after each new child so that it takes
      // that child into its frame.
      if (parent.Kind() == ControlKind::PictureBox) {
        auto& box = static_cast<PictureBox&>(parent);
        control->SetComposer(&box);
        box.ChildrenChanged();
      }
    }
  }
  // Stacking runs after reparenting, since ApplyZOrder orders only controls that name the same
  // parent.
  ApplyZOrder();
  for (const auto& control : controls_) {
    // SW_SHOWNA shows without activating; a timer's window is never shown.
    if (control->Description().shown == Shown::Yes && control->Kind() != ControlKind::Timer) {
      Wm().ShowWindow(control->Handle(), pf::SW_SHOWNA);
    }
  }
}

// Example: rows A (parent none), B (parent P), C (parent none) give A at the top, B at the top
// among P's children, and C directly below A.
void Form::ApplyZOrder() {
  // In layout order: the first control of each parent goes on top of its siblings, every later
  // one directly below the previous control with the same parent.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const std::u16string_view parent = controls_[i]->Description().parent;
    pf::Hwnd above = pf::HWND_TOP;
    // Walks j from i - 1 down to 0 and does nothing for i = 0.
    for (std::size_t j = i; j-- > 0;) {
      if (controls_[j]->Description().parent == parent) {
        above = controls_[j]->Handle();
        break;
      }
    }
    Wm().SetWindowPos(controls_[i]->Handle(), above, 0, 0, 0, 0,
                      pf::SWP_NOMOVE | pf::SWP_NOSIZE | pf::SWP_NOACTIVATE);
  }
}

void Form::ShowAndActivate() {
  if (!Exists()) {
    return;
  }
  Wm().ShowWindow(hwnd_.Get(), pf::SW_SHOWNORMAL);
  Wm().SetForegroundWindow(hwnd_.Get());
}

int Form::Left() const {
  pf::Rect rect;
  Wm().GetWindowRect(hwnd_.Get(), &rect);
  return rect.left;
}

int Form::Top() const {
  pf::Rect rect;
  Wm().GetWindowRect(hwnd_.Get(), &rect);
  return rect.top;
}

int Form::Width() const {
  pf::Rect rect;
  Wm().GetWindowRect(hwnd_.Get(), &rect);
  return rect.Width();
}

int Form::Height() const {
  pf::Rect rect;
  Wm().GetWindowRect(hwnd_.Get(), &rect);
  return rect.Height();
}

// Keeps the current outer width and clamps the height to 0 through kMaxSize.
void Form::SetHeight(int height) {
  Wm().SetWindowPos(hwnd_.Get(), pf::Hwnd{}, 0, 0, Width(), Clamp(height, 0, kMaxSize),
                    pf::SWP_NOACTIVATE | pf::SWP_NOZORDER | pf::SWP_NOMOVE);
}

void Form::SetAlwaysOnTop(bool onTop) {
  alwaysOnTop_ = onTop;
  Wm().SetWindowPos(hwnd_.Get(), onTop ? pf::HWND_TOPMOST : pf::HWND_NOTOPMOST, 0, 0, 0, 0,
                    pf::SWP_NOACTIVATE | pf::SWP_NOMOVE | pf::SWP_NOSIZE);
}

void Form::SetFocus() { Wm().SetFocus(hwnd_.Get()); }

// True for the form's own window and for any window whose chain of parents reaches it.
bool Form::Contains(pf::Hwnd hwnd) const {
  for (int depth = 0; hwnd != pf::Hwnd{} && depth < kMaxTreeDepth; ++depth) {
    if (hwnd == hwnd_.Get()) {
      return true;
    }
    hwnd = Wm().GetAncestor(hwnd, pf::GA_PARENT);
  }
  return false;
}

// A left press posted with HTCAPTION makes the default procedure treat it as a press on a title
// bar, so the system moves the window with the mouse; the point must be in screen coordinates.
void Form::StartDragMove(pf::Point screenPoint) {
  Wm().PostMessageW(hwnd_.Get(), pf::WM_NCLBUTTONDOWN, static_cast<pf::WParam>(pf::HTCAPTION),
                    static_cast<pf::LParam>(MakeLong(screenPoint.x, screenPoint.y)));
}

// Returns true when it has handled a key press meant for a window of this form, so the loop should
// not dispatch it.
bool Form::PreTranslate(const pf::Msg& msg) {
  if ((msg.message != pf::WM_KEYDOWN && msg.message != pf::WM_SYSKEYDOWN) || !Contains(msg.hwnd)) {
    return false;
  }
  const bool ctrl = Wm().GetKeyState(pf::VK_CONTROL) < 0;
  const bool shift = Wm().GetKeyState(pf::VK_SHIFT) < 0;
  const bool alt = Wm().GetKeyState(pf::VK_MENU) < 0;
  switch (static_cast<int>(msg.wParam)) {
    case pf::VK_ESCAPE:
      if (ctrl || shift || alt) {
        return false;
      }
      // No control of this toolkit claims Esc, so it always closes the window.
      Wm().SendMessageW(hwnd_.Get(), pf::WM_CLOSE, 0, 0);
      return true;
    // Shift+Tab goes backward; with Ctrl or Alt the key is left to the window.
    case pf::VK_TAB:
      if (ctrl || alt) {
        return false;
      }
      MoveFocusByTab(shift);
      return true;
    default:
      return false;
  }
}

// Tab stops follow layout order and wrap around: with three stops, backward from the first (index
// 0) gives (0 + 3 - 1) % 3 = 2; with focus on none of them, forward starts at the first and
// backward at the last.
void Form::MoveFocusByTab(bool backward) {
  std::vector<Control*> stops;
  for (const auto& control : controls_) {
    if (control->IsTabStop()) {
      stops.push_back(control.get());
    }
  }
  if (stops.empty()) {
    return;
  }
  const pf::Hwnd focus = Wm().GetFocus();
  std::size_t current = stops.size();
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (stops[i]->Handle() == focus) {
      current = i;
    }
  }
  std::size_t next = 0;
  if (current == stops.size()) {
    next = backward ? stops.size() - 1 : 0;
  } else if (backward) {
    next = (current + stops.size() - 1) % stops.size();
  } else {
    next = (current + 1) % stops.size();
  }
  Wm().SetFocus(stops[next]->Handle());
}

// Runs when the form's own window receives focus: the control remembered at deactivation gets it
// back if it is still a live window inside the form, else the last tab stop in layout order.
void Form::PassFocusOn() {
  if (rememberedFocus_ != pf::Hwnd{} && Wm().IsWindow(rememberedFocus_) &&
      Contains(rememberedFocus_) && rememberedFocus_ != hwnd_.Get()) {
    Wm().SetFocus(rememberedFocus_);
    return;
  }
  // All tab stops share one tab order; among equals the one latest in layout order wins.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if ((*it)->IsTabStop()) {
      Wm().SetFocus((*it)->Handle());
      return;
    }
  }
}

// A new brush is made on every erase because a button-face background is read anew; the
// UniqueBrush frees it when the call ends.
void Form::PaintBackground(pf::Hdc dc) {
  pf::Rect client;
  Wm().GetClientRect(hwnd_.Get(), &client);
  const UniqueBrush brush(Wm(),
                          Wm().CreateSolidBrush(ResolveColour(Wm(), description_.background)));
  Wm().FillRect(dc, client, brush.Get());
}

pf::LResult LEDBANNER_CALLBACK Form::WindowProc(pf::Hwnd hwnd, pf::UInt message, pf::WParam wParam,
                                                pf::LParam lParam) {
  WindowManager& wm = Runtime::Current().Wm();
  Form* form = nullptr;
  if (message == pf::WM_NCCREATE) {
    // The form hands itself to its window at creation, so it gets every message from the first.
    form = static_cast<Form*>(CreationParam(lParam));
    if (form != nullptr) {
      form->Attach(hwnd);
    }
  } else {
    form = reinterpret_cast<Form*>(wm.GetWindowLongPtrW(hwnd, pf::GWLP_USERDATA));
  }
  // Messages sent before WM_NCCREATE, and windows whose user data points to no form holding them,
  // get the default procedure.
  if (form == nullptr || form->hwnd_.Get() != hwnd) {
    return wm.DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return form->OnMessage(message, wParam, lParam);
}

pf::LResult Form::OnMessage(pf::UInt message, pf::WParam wParam, pf::LParam lParam) {
  const pf::Hwnd hwnd = hwnd_.Get();
  pf::LResult routed = 0;
  // Child notifications and colour requests reach their controls before the form's own handling.
  if (RouteToChild(*this, message, wParam, lParam, routed)) {
    return routed;
  }
  switch (message) {
    case pf::WM_ERASEBKGND:
      PaintBackground(pf::HandleFromWParam<pf::Hdc>(wParam));
      // Returning 1 tells the system that the background is erased.
      return 1;
    case pf::WM_LBUTTONDOWN: {
      pf::Point point{SignedLowWord(lParam), SignedHighWord(lParam)};
      Wm().ClientToScreen(hwnd, &point);
      StartDragMove(point);
      break;  // the press itself still reaches the window
    }
    case pf::WM_ACTIVATE:
      // On deactivation the focused child is remembered so that PassFocusOn can give focus back to
      // it when the form's window is focused again.
      if (LowWord(wParam) == static_cast<int>(pf::WA_INACTIVE)) {
        const pf::Hwnd focus = Wm().GetFocus();
        if (focus != hwnd && Contains(focus)) {
          rememberedFocus_ = focus;
        }
      }
      break;
    case pf::WM_SETFOCUS:
      PassFocusOn();
      return 0;
    case pf::WM_SETCURSOR:
      // The standard arrow everywhere in the window, over the edit boxes too.
      if (LowWord(static_cast<std::uintptr_t>(lParam)) == static_cast<int>(pf::HTCLIENT)) {
        Wm().SetCursor(Wm().LoadCursorW(pf::IDC_ARROW));
        return 1;
      }
      break;
    case pf::WM_DESTROY:
      // A WM_DESTROY that arrives before the message loop has started posts no quit message.
      if (runtime_.LoopStarted()) {
        Wm().PostQuitMessage(0);
      }
      return 0;
    case pf::WM_NCDESTROY:
      hwnd_.Abandon();
      return Wm().DefWindowProcW(hwnd, message, wParam, lParam);
    default:
      break;
  }
  return Wm().DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace ledbanner::toolkit
