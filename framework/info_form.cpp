/*
 * showInfo keeps to one information window, found by its form name: it reuses the open one or
 * creates one that the application adopts, then sets title and text and shows it. Closing saves
 * the window's state and releases it.
 */
#include "framework/info_form.h"

#include <memory>

namespace framework {

TFInfoForm::TFInfoForm(FormContext& context)
    : NVForm(context, kName),
      lbTitle(add<forms::Label>("lbTitle")),
      Memo1(add<forms::Memo>("Memo1")),
      btOK(add<forms::Button>("btOK")) {
  setCaption("Info");
  setClientSize(537, 248);
  lbTitle.setBounds(8, 8, 521, 16);
  lbTitle.setFont({"MS Sans Serif", 13, true, false});
  Memo1.setBounds(8, 28, 521, 180);
  Memo1.setReadOnly(true);
  Memo1.setScrollBars(forms::Memo::ScrollBars::Both);
  Memo1.setWordWrap(false);
  Memo1.setColor(forms::clInfoBk);
  btOK.setBounds(231, 216, 75, 25);
  btOK.setCaption("Close");
  btOK.setModalResult(forms::mrOk);
  btOK.setDefault(true);
  btOK.setCancel(true);
  btOK.onClick = [this](forms::Control&) { btOKClick(); };
  onShow = [this] { FormShow(); };
  designDone();
}

void TFInfoForm::FormShow() {
  loadState(true);
  setCollapseMode(0);
  if (german()) btOK.setCaption("Schlie\xDF" "en");
  // Fits the width to the memo's right edge plus 4: with the designed bounds, 8 + 521 + 4 gives
  // 533.
  setClientSize(Memo1.width() + Memo1.left() + 4, clientHeight());
  Memo1.setAnchors(forms::kAnchorAll);
  btOK.setAnchors({true, false, false, true});
}

void TFInfoForm::btOKClick() {
  saveState();
  // After release, current() no longer finds the form, so the next showInfo makes a new one.
  release();
}

TFInfoForm* TFInfoForm::current(FormContext& context) {
  return dynamic_cast<TFInfoForm*>(context.app.findForm(kName));
}

TFInfoForm& TFInfoForm::showInfo(FormContext& context, const std::string& title, const std::string& text) {
  TFInfoForm* form = current(context);
  if (!form) form = &context.app.adopt(std::make_unique<TFInfoForm>(context));
  form->lbTitle.setCaption(title);
  form->Memo1.setText(text);
  form->show();
  return *form;
}

}  // namespace framework
