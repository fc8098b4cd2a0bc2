#pragma once
// A picture of a form for a browser: every control that shows at its computed
// position (absolute positioning, pixels as the form model holds them), with its
// caption and value, so that a person can check a layout. A form with tab pages is
// drawn once per visible page, with that page in front. A table after the pictures
// lists every component, shown or not, with its class, place, state and value. A
// draw grid shows the cells its owner draws (fills and texts in their fonts).
#include <string>
#include <vector>

namespace forms {
class Form;
}

namespace simhost {

// The page, as UTF-8 HTML. The form's active page is put back afterwards.
std::string formToHtml(forms::Form& form);
// Several forms on one page (a dialog and the window it opens), each as above.
std::string formsToHtml(const std::vector<forms::Form*>& forms);

}  // namespace simhost
