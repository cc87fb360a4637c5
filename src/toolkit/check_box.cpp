/*
 * Wraps the system BUTTON class as an automatic check box: the system toggles its state on each
 * click, Checked reads it back with BM_GETCHECK, and BN_CLICKED raises onClicked through the
 * form's runtime.
 */
#include "toolkit/check_box.h"

#include "platform/win_constants.h"
#include "toolkit/form.h"
#include "toolkit/runtime.h"

namespace ledbanner::toolkit {

namespace pf = platform;

void CheckBox::Create(pf::Hwnd parent) {
  caption_ = description_.text;
  CreateSystemControl(parent, u"BUTTON",
                      pf::BS_AUTOCHECKBOX | pf::BS_MULTILINE | pf::BS_LEFT | pf::BS_VCENTER, 0);
}

void CheckBox::SetCaption(std::u16string_view caption) {
  caption_ = caption;
  Wm().SetWindowTextW(hwnd_, caption_);
}

bool CheckBox::Checked() const {
  // With BS_AUTOCHECKBOX no third state can occur, so anything but BST_CHECKED means unchecked.
  return Wm().SendMessageW(hwnd_, pf::BM_GETCHECK, 0, 0) ==
         static_cast<pf::LResult>(pf::BST_CHECKED);
}

void CheckBox::OnNotify(pf::UInt code) {
  if (code == pf::BN_CLICKED) {
    form_.RuntimeRef().Raise(onClicked);
  }
}

}  // namespace ledbanner::toolkit
