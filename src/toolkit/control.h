// What every control has in common: a child window made from one row of a layout.
//
// Properties are read from the live window, never from the description, so that what a handler
// reads back is what the window manager really holds. Events are raised synchronously through the
// runtime, which drops them while events are held.
#pragma once

#include <string>
#include <string_view>

#include "platform/window_manager.h"
#include "toolkit/description.h"
#include "toolkit/handles.h"

namespace ledbanner::toolkit {

class Form;
class PictureBox;

// Limits that the toolkit applies to every geometry write.
inline constexpr int kMinPosition = -32627;
inline constexpr int kMaxPosition = 32627;
inline constexpr int kMaxSize = 32627;

// The colour a layout names, as it is at this moment (the button face is read anew).
platform::ColorRef ResolveColour(WindowManager& windowManager, const Colour& colour);

// The last argument of CreateWindowExW, as a window's WM_NCCREATE carries it: lParam points to the
// creation record (CREATESTRUCTW), whose first field it is. Null when the message has no record.
void* CreationParam(platform::LParam lParam);

// What a WM_WINDOWPOSCHANGED's lParam points to: the SWP_ flags, and the window's final place
// in the client coordinates of its parent (the system puts it there whatever the flags).
struct WindowPosition {
  platform::UInt flags = 0;
  platform::Rect rect;
};
WindowPosition ReadWindowPosition(platform::LParam lParam);

class Control {
 public:
  Control(Form& form, const ControlDescription& description, int id);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  Control(Control&&) = delete;
  Control& operator=(Control&&) = delete;
  virtual ~Control() = default;

  [[nodiscard]] platform::Hwnd Handle() const { return hwnd_; }
  [[nodiscard]] std::u16string_view Name() const { return description_.name; }
  [[nodiscard]] ControlKind Kind() const { return description_.kind; }
  [[nodiscard]] const ControlDescription& Description() const { return description_; }
  [[nodiscard]] int Id() const { return id_; }

  // Outer rectangle in the client coordinates of the parent, read from the live window.
  [[nodiscard]] platform::Rect RectInParent() const;
  [[nodiscard]] int Left() const { return RectInParent().left; }
  [[nodiscard]] int Top() const { return RectInParent().top; }
  // Outer sizes, which need no conversion into the parent's coordinates.
  [[nodiscard]] int Width() const { return OuterRect().Width(); }
  [[nodiscard]] int Height() const { return OuterRect().Height(); }
  void SetLeft(int left);
  void SetWidth(int width);
  void SetHeight(int height);

  [[nodiscard]] std::u16string Text() const;  // a copy the caller owns

  // The font's character height in points at the screen's vertical resolution.
  [[nodiscard]] int FontSizePoints() const;
  [[nodiscard]] platform::Hfont Font() const;
  [[nodiscard]] platform::ColorRef TextColour() const;
  [[nodiscard]] platform::ColorRef BackgroundColour() const;

  [[nodiscard]] bool IsTabStop() const;

  // Draws the control into dc, where its outer rectangle lies at `rect`; only `area`, which lies
  // inside rect, needs drawing. Its own WM_PAINT and WM_PRINTCLIENT and the frame of a picture
  // box that holds it all draw through here, so a control looks the same wherever it is drawn.
  // A kind that the system draws (edit box, check box) is drawn here only inside a picture box;
  // the default draws nothing.
  virtual void PaintContent(platform::Hdc dc, const platform::Rect& rect,
                            const platform::Rect& area);
  // True for the kinds whose PaintContent covers every pixel of its area.
  [[nodiscard]] virtual bool IsOpaque() const { return false; }

  // The procedure of every control window: the toolkit's own classes use it as their class
  // procedure, system controls are subclassed with it.
  static platform::LResult LEDBANNER_CALLBACK ControlProc(platform::Hwnd hwnd,
                                                          platform::UInt message,
                                                          platform::WParam wParam,
                                                          platform::LParam lParam);

 protected:
  friend class Form;
  friend bool RouteToChild(const Form& form, platform::UInt message, platform::WParam wParam,
                           platform::LParam lParam, platform::LResult& result);

  virtual void Create(platform::Hwnd parent);
  // True for the kinds that draw themselves with PaintContent wherever they are; the others are
  // drawn by the system unless a picture box holds them.
  [[nodiscard]] virtual bool DrawsItself() const { return false; }
  // The control's messages. The default answers the paint messages through PaintContent where
  // the toolkit draws the control, and passes everything else to the original procedure.
  virtual platform::LResult OnMessage(platform::UInt message, platform::WParam wParam,
                                      platform::LParam lParam);
  // WM_COMMAND notifications that the control sent to its parent.
  virtual void OnNotify(platform::UInt /*code*/) {}
  // The brush and colours a system control paints with (WM_CTLCOLOR...).
  platform::LResult OnControlColour(platform::Hdc dc);
  // The brush of the background colour; the button face's is made anew, as it is read anew.
  platform::Hbrush BackgroundBrush();

  void CreateSystemControl(platform::Hwnd parent, std::u16string_view className,
                           platform::UInt style, platform::UInt exStyle);
  // A window of one of the toolkit's own classes, whose procedure is ControlProc; the control is
  // handed to it at creation.
  void CreateOwnWindow(platform::Hwnd parent, std::u16string_view className, platform::UInt style);
  platform::LResult CallOriginal(platform::UInt message, platform::WParam wParam,
                                 platform::LParam lParam);
  [[nodiscard]] WindowManager& Wm() const;
  // The picture box that paints this control, or null when it paints itself. Controls change
  // parents only while the form builds them, and the form tells each its composer then.
  [[nodiscard]] PictureBox* Composer() const { return composer_; }
  void SetComposer(PictureBox* composer) { composer_ = composer; }
  // Where the control lies before a change of its place or size: what its picture box keeps,
  // told by the control's own WM_WINDOWPOSCHANGED, or else read from the live window.
  [[nodiscard]] platform::Rect PlaceBeforeChange() const;
  // Moves and sizes the control, which now lies at `current` (client coordinates of the parent).
  void MoveTo(const platform::Rect& current, int left, int top, int width, int height);

  Form& form_;
  ControlDescription description_;
  int id_;
  platform::Hwnd hwnd_{};
  platform::WndProc originalProc_ = nullptr;
  UniqueFont font_;
  UniqueBrush backgroundBrush_;

 private:
  // From now on the window's messages reach this control.
  void Attach(platform::Hwnd hwnd);
  // The outer rectangle in client coordinates, where a paint message's device context puts it.
  [[nodiscard]] platform::Rect OuterRectInClient() const;
  // The outer rectangle on the screen.
  [[nodiscard]] platform::Rect OuterRect() const;
  // Tells the composer what a WM_WINDOWPOSCHANGED, WM_SHOWWINDOW or WM_NCDESTROY of this
  // control changed; true when the message is answered with that.
  bool TellComposer(platform::UInt message, platform::LParam lParam);

  PictureBox* composer_ = nullptr;
};

// Routes a control's WM_COMMAND or WM_CTLCOLOR... message, received by its parent, to the
// control; returns false when the message is not one of those or comes from no control of ours.
bool RouteToChild(const Form& form, platform::UInt message, platform::WParam wParam,
                  platform::LParam lParam, platform::LResult& result);

}  // namespace ledbanner::toolkit
