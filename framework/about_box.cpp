/*
 * Builds the About dialog in code: the constructor lays out its controls at fixed bounds, picks
 * the English or German captions once from the context's language, and wires the link label to the
 * injected page opener; showAbout runs the dialog modally on the stack.
 */
#include "framework/about_box.h"

#include "host/catalogue/product.h"

namespace framework {
namespace {

// Texts by language: English, German (Windows-1252).
struct Texts {
  const char* caption;
  const char* tagline;
  const char* version;
};
constexpr Texts kEnglish{"About Noctavo", "Editing commands for Finale", "Version"};
constexpr Texts kGerman{"\xDC" "ber Noctavo", "Bearbeitungsbefehle f\xFCr Finale", "Version"};

}  // namespace

TAboutBox::TAboutBox(FormContext& context, OpenWebPage openWebPage)
    : NVForm(context, kName),
      imLogo(add<forms::Image>("imLogo")),
      lbProduct(add<forms::Label>("lbProduct")),
      lbTagline(add<forms::Label>("lbTagline")),
      lbVersion(add<forms::Label>("lbVersion")),
      lbLink(add<forms::Label>("lbLink")),
      OKBtn(add<forms::Button>("OKBtn")),
      openWebPage_(std::move(openWebPage)) {
  const Texts& texts = german() ? kGerman : kEnglish;
  setCaption(texts.caption);
  setClientSize(330, 150);
  setPosition(forms::FormPosition::ScreenCenter);
  imLogo.setBounds(12, 12, 64, 64);
  imLogo.setPicture(std::string(host::catalogue::kProductName));
  lbProduct.setBounds(92, 12, 226, 24);
  lbProduct.setFont({"MS Sans Serif", 20, true, false});
  lbProduct.setCaption(std::string(host::catalogue::kProductName));
  lbTagline.setBounds(92, 40, 226, 16);
  lbTagline.setCaption(texts.tagline);
  lbVersion.setBounds(92, 60, 226, 16);
  lbVersion.setCaption(std::string(texts.version) + std::string(host::catalogue::kProductVersionText));
  lbLink.setBounds(92, 84, 226, 16);
  lbLink.setCaption(std::string(kProductWebPage).substr(std::string_view(kProductWebPage).find("www.")));
  lbLink.setFont({"MS Sans Serif", 13, false, false});
  lbLink.setColor(0x00FF0000);  // blue, as links are
  lbLink.onClick = [this](forms::Control&) { lbLinkClick(); };
  OKBtn.setBounds(128, 116, 75, 25);
  OKBtn.setCaption("OK");
  OKBtn.setModalResult(forms::mrOk);
  OKBtn.setDefault(true);
  // Being both default and cancel button, OK answers Enter and Escape alike, each ending the
  // dialog with the OK result.
  OKBtn.setCancel(true);
  designDone();
}

void TAboutBox::lbLinkClick() {
  // An empty opener leaves the click without effect, and the opener's result is not looked at.
  if (openWebPage_) openWebPage_(kProductWebPage);
}

int TAboutBox::showAbout(FormContext& context, const OpenWebPage& openWebPage) {
  // The box lives on the stack, so it is freed as soon as the modal loop returns.
  TAboutBox box(context, openWebPage);
  return box.showModal();
}

}  // namespace framework
