#pragma once
// The About box: a small modal dialog with the product's picture, name, tagline and
// version, a link to the product's web page and an OK button, in the session's
// language. Opened by the product menu's "NV A&bout..." and by the options dialog's
// "A&bout..." button.
#include <functional>
#include <string>

#include "framework/nvform.h"
#include "platform/forms/controls.h"

namespace framework {

// The product's web page the link opens.
inline constexpr const char* kProductWebPage = "https://www.noctavo.example";

class TAboutBox : public NVForm {
 public:
  static constexpr const char* kName = "AboutBox";
  // Opens a web page with the system's browser; false when it could not.
  using OpenWebPage = std::function<bool(const std::string& address)>;

  TAboutBox(FormContext& context, OpenWebPage openWebPage);

  // Creates the box, shows it modally and frees it; returns the modal result.
  static int showAbout(FormContext& context, const OpenWebPage& openWebPage);

  forms::Image& imLogo;
  forms::Label& lbProduct;
  forms::Label& lbTagline;
  forms::Label& lbVersion;
  forms::Label& lbLink;
  forms::Button& OKBtn;

 private:
  void lbLinkClick();

  OpenWebPage openWebPage_;
};

}  // namespace framework
