#pragma once
// A replacement Finale with the plug-in loaded, the user's own document open and
// a folder of small scores, for the print and audio job tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "batch/batch_forms.h"
#include "host/catalogue/catalogue.h"
#include "host/plugin/keyboard_features.h"
#include "simhost/document/example_scores.h"
#include "simhost/files/document_file.h"
#include "simhost/session/finale_session.h"

namespace batch_test {

using simhost::UserAction;

inline constexpr const char* kFolder = "C:\\Scores";

// A score small enough to open quickly, as a document file's text.
inline const std::string& tinyScore() {
  static const std::string text = simhost::documentToJson(simhost::exampleHarp(), "tiny");
  return text;
}

struct BatchSession {
  BatchSession(int year, simhost::MenuLanguage language = simhost::MenuLanguage::english)
      : finale(std::make_unique<simhost::FinaleSession>(
            simhost::FinaleSessionOptions{*simhost::hostVersionNumberOfYear(year), language},
            simhost::exampleSonatina())),
        userDocument(simhost::exampleSonatina()) {
    EXPECT_TRUE(finale->start());
    finale->ui().setCancelOnScriptFault(true);
  }

  void addScores(const std::vector<std::string>& names) {
    for (const std::string& name : names)
      finale->files().addFile(std::string(kFolder) + "\\" + name, name.find("bad") == 0 ? "not a score" : tinyScore());
  }

  template <class Form>
  Form* open(int32_t code) {
    EXPECT_TRUE(finale->clickProductItem(host::catalogue::findRecordIndex(code)));
    finale->desktop().pump();
    return dynamic_cast<Form*>(finale->assembly().batchDialog(code));
  }

  // Types the folder and selects every listed file.
  template <class Form>
  void chooseAll(Form& form) {
    form.folder.edPath.type(kFolder);
    for (int i = 0; i < form.folder.ListBox.itemCount(); ++i) form.folder.ListBox.clickItem(i);
  }

  batch::BatchJobs& jobs() { return *finale->assembly().batchJobs(); }
  bool featuresSwitch() { return finale->assembly().keyboard()->settings().featuresOn; }

  // Lets virtual time pass until no job runs; false when one still runs after `limitMs`.
  bool runJobs(uint64_t limitMs = 120000) {
    for (uint64_t t = 0; t < limitMs && jobs().running(); t += 250) finale->finale().wait(250);
    return !jobs().running();
  }

  std::vector<std::string> messageTexts() const {
    std::vector<std::string> texts;
    for (const simhost::ShownDialog& dialog : finale->ui().transcript())
      if (dialog.form == "MsgDlg") texts.push_back(dialog.texts.empty() ? "" : dialog.texts[0]);
    return texts;
  }

  simhost::SimHost& host() { return finale->host(); }
  simhost::FinaleUi& finaleUi() { return finale->finale().finaleUi(); }

  std::unique_ptr<simhost::FinaleSession> finale;
  simhost::Document userDocument;
};

}  // namespace batch_test
