// The beam breaker's own dialog (menu command 2): what its controls enable, the
// group boxes that cannot be cleared, the settings Go reads (fields that do not
// parse take their defaults), the defaults button and the German captions.
#include "commands/beams/sbb_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "simhost/forms/headless_forms.h"

namespace {

using commands::beams::TSBBForm;
using simhost::UserAction;

// The members are built in declaration order: app takes backend and context takes app, so this
// order must stay.
struct FormFixture : ::testing::Test {
  simhost::HeadlessForms backend;
  forms::Application app{backend};
  framework::FormContext context{app};
  // Holds the settings given to the run callback; it stays empty until Go fires.
  std::optional<beams::BeamBreakerSettings> ran;
  // Each call rebuilds the dialog in the given language, replacing the earlier one. It runs onShow
  // when set, so the enable rules hold before a test reads any control.
  TSBBForm& form(int language = 0) {
    context.language = language;
    made.emplace(context, [this](const beams::BeamBreakerSettings& s) { ran = s; });
    if (made->onShow) made->onShow();
    return *made;
  }
  // Declared last, so the form is destroyed before the context, app and backend it was built on.
  std::optional<TSBBForm> made;
};

// These defaults differ from the options-block defaults in secondary, primaryIfWrongDirection,
// breakMore and breakAllRests, which are all on here.
TEST_F(FormFixture, DesignValuesAreTheDialogsDefaults) {
  const beams::BeamBreakerSettings s = form().ReadSettings();
  EXPECT_FALSE(s.breakPrimary);
  EXPECT_EQ(s.primaryBeat, 1024);
  EXPECT_TRUE(s.onlyWhenShorter);
  EXPECT_EQ(s.shorterThan, 512);
  EXPECT_TRUE(s.orStrangeRests && s.breakWholeMeasure && s.secondary && s.primaryIfWrongDirection);
  EXPECT_EQ(s.partsOfQuarter, 2);
  EXPECT_EQ(s.partsOfEighth, 2);
  EXPECT_EQ(s.partsOfSixteenth, 2);
  EXPECT_EQ(s.partsOf32nd, 2);
  EXPECT_FALSE(s.breakFour || s.breakAll || s.overWrite || s.simpleBreakAllRests || s.forBeamedRests);
  EXPECT_TRUE(s.simplify && s.breakMore && s.breakAllRests && s.beamRestsToEighths);
  EXPECT_FALSE(s.pattern1.on);
  EXPECT_EQ(s.pattern1.tuplet, 5);
  EXPECT_EQ(s.pattern1.parts, (std::array<int, 5>{2, 3, 0, 0, 0}));
  EXPECT_FALSE(s.pattern2.on);
  EXPECT_EQ(s.pattern2.tuplet, 7);
  EXPECT_EQ(s.pattern2.parts, (std::array<int, 5>{4, 3, 0, 0, 0}));
}

TEST_F(FormFixture, EnableRulesFollowTheSwitches) {
  TSBBForm& f = form();
  EXPECT_FALSE(f.PrimaryBeat.enabled());
  EXPECT_FALSE(f.BreakWhole.enabled());
  f.BreakPrimary.click();
  EXPECT_TRUE(f.PrimaryBeat.enabled() && f.BPonlywhenEDUs.enabled() && f.OrStrangeRests.enabled());
  EXPECT_TRUE(f.BreakWhole.enabled());
  // Clearing the duration condition keeps BreakWhole enabled while OrStrangeRests is still
  // checked.
  f.BPonlywhen.click();
  EXPECT_TRUE(f.BreakWhole.enabled()) << "the rest condition is still on";
  f.OrStrangeRests.click();
  EXPECT_FALSE(f.BreakWhole.enabled()) << "neither condition is on";

  EXPECT_TRUE(f.GroupParts.enabled());
  // Secondary starts checked, so this click turns it off and disables both of its group boxes.
  f.Secondary.click();
  EXPECT_FALSE(f.GroupParts.enabled() || f.GroupBreak.enabled());

  EXPECT_FALSE(f.Simplify.enabled());
  EXPECT_TRUE(f.PrimaryIfWrongDirection.enabled());
  // Rest handling enables its four options and disables PrimaryIfWrongDirection.
  f.ForBeamedRests.click();
  EXPECT_TRUE(f.Simplify.enabled() && f.BreakMore.enabled() && f.BreakAllRests.enabled() &&
              f.BeamRestsToEighths.enabled());
  EXPECT_FALSE(f.PrimaryIfWrongDirection.enabled());
  // Checking BreakAllRests disables BeamRestsToEighths, and clearing Simplify then disables
  // BreakAllRests.
  f.BreakAllRests.click();
  EXPECT_FALSE(f.BeamRestsToEighths.enabled());
  f.Simplify.click();
  EXPECT_FALSE(f.BreakAllRests.enabled());
}

TEST_F(FormFixture, GroupBoxesCannotBeCleared) {
  TSBBForm& f = form();
  for (forms::CheckBox* box : {&f.break_4, &f.break_8, &f.CheckBox1, &f.CheckBox2}) {
    // Clicking a checked group box must leave it checked.
    box->click();
    EXPECT_TRUE(box->checked()) << box->name();
  }
}

TEST_F(FormFixture, GoReadsTheControlsWithDefaultsForFieldsThatDoNotParse) {
  TSBBForm& f = form();
  f.BreakPrimary.click();
  // The beat and the limit do not parse, so they fall back to 1024 and 512.
  f.PrimaryBeat.setText("abc");
  f.BPonlywhenEDUs.setText("");
  f.in_4.setText("3");
  // in_8 does not parse and falls back to 2, while in_4 reads 3.
  f.in_8.setText("x");
  f.checkGO1.click();
  // The empty second part reads as 0, so pattern 1 becomes {2, 0, 0, 0, 0}.
  f.into1[1]->setText("");
  f.checkGO2.click();
  f.breakGO2.setText("40");  // outside 1..32: the pattern stays off
  f.SBBGoBtn.click();
  ASSERT_TRUE(ran.has_value());
  EXPECT_TRUE(ran->breakPrimary);
  EXPECT_EQ(ran->primaryBeat, 1024);
  EXPECT_EQ(ran->shorterThan, 512);
  EXPECT_EQ(ran->partsOfQuarter, 3);
  EXPECT_EQ(ran->partsOfEighth, 2);
  EXPECT_TRUE(ran->pattern1.on);
  EXPECT_EQ(ran->pattern1.parts, (std::array<int, 5>{2, 0, 0, 0, 0})) << "an empty part reads as 0";
  EXPECT_FALSE(ran->pattern2.on);
}

TEST_F(FormFixture, DefaultsButtonRestoresTheDesignValues) {
  TSBBForm& f = form();
  f.BreakPrimary.click();
  f.in_4.setText("7");
  f.ForBeamedRests.click();
  // Defaults returns the controls to their design values and reapplies the enable rules.
  f.DefaultsBtn.click();
  EXPECT_FALSE(f.BreakPrimary.checked());
  EXPECT_EQ(f.in_4.text(), "2");
  EXPECT_FALSE(f.ForBeamedRests.checked());
  EXPECT_FALSE(f.PrimaryBeat.enabled()) << "the enable rules follow the restored values";
}

TEST_F(FormFixture, GermanCaptions) {
  // Language 1 selects the German captions; the last check rebuilds the form in language 0.
  TSBBForm& f = form(1);
  EXPECT_EQ(f.caption(), "Automatische Zweitbalkenunterbrechung 2.51");
  EXPECT_EQ(f.break_4.caption(), " Viertelnote in");
  EXPECT_EQ(f.BreakWhole.caption(), "in diesen F\xE4llen den ganzen Takt so brechen.");
  EXPECT_EQ(f.DefaultsBtn.caption(), "&Standard");
  EXPECT_EQ(f.CancelBtn.caption(), "&Abbruch");
  EXPECT_EQ(form(0).caption(), "Beam Breaker 2.51");
}

TEST_F(FormFixture, TabImagesShowWhichFeaturesAreOn) {
  TSBBForm& f = form();
  // Image index 1 marks a tab whose feature is on: primary starts off and secondary on, and
  // clicking both swaps them.
  EXPECT_EQ(f.TabPrimary.imageIndex(), 0);
  EXPECT_EQ(f.TabSecondary.imageIndex(), 1);
  f.BreakPrimary.click();
  f.Secondary.click();
  EXPECT_EQ(f.TabPrimary.imageIndex(), 1);
  EXPECT_EQ(f.TabSecondary.imageIndex(), 0);
}

}  // namespace
