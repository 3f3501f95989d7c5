/*
 * Checks the three-way merge of settings documents and the state a computer keeps between
 * exchanges. A merge compares ours and theirs with the base both started from, takes the changes
 * of either side and lets Prefer settle clashes. The Kept tests chain functions that each give a
 * new state: with_edit notes a local edit as pending, apply_answer works in what the platform
 * says, and accept_saved closes a save.
 */
#include "shared/merge.h"

#include "shared/doc.h"
#include "shared/state.h"
#include "support/testing.h"

namespace belvora::shared {
namespace {

json::Value parsed(std::string_view text) {
  return test::must(json::parse(text));
}

TEST(Merge, TakesWhatEitherSideChanged) {
  // A row without a fifth text expects the same result for both preferences, as the default takes
  // over the member set before it.
  struct Case {
    const char *base, *ours, *theirs, *merged;
    /// When there is a clash: the result with theirs preferred.
    const char* for_theirs = merged;
  };
  // In the third row ours removes `a` and theirs sets it to 3: the change beats the removal under
  // either preference. In the fifth a null counts as removed. Lists with text ids are merged entry
  // by entry, so removing 1 and adding 3 goes together with their `n` on entry 2. Number ids,
  // repeated ids or mixed keys make the whole list clash. In the list of plain values 1 and 2 both
  // go, each dropped by one side, and our additions follow theirs.
  const Case cases[] = {
      {R"({"a":1})", R"({"a":2})", R"({"a":1,"b":5})", R"({"a":2,"b":5})"},
      {R"({"a":1,"b":1})", R"({"b":1})", R"({"a":1,"b":2})", R"({"b":2})"},
      {R"({"a":1,"b":1})", R"({"b":1})", R"({"a":3,"b":1})", R"({"a":3,"b":1})"},
      {"{}", R"({"x":1})", R"({"x":2})", R"({"x":1})", R"({"x":2})"},
      {R"({"a":5})", R"({"b":1})", R"({"a":null})", R"({"b":1})"},
      {R"({"a":2})", R"({"a":2.0})", R"({"a":3})", R"({"a":2.0})", R"({"a":3})"},
      {R"([{"id":"1"},{"id":"2"}])", R"([{"id":"2"},{"id":"3"}])",
       R"([{"id":"2","n":1},{"id":"1"}])", R"([{"id":"2","n":1},{"id":"3"}])"},
      {R"([{"class":"a","x":1,"y":1}])", R"([{"class":"a","x":2,"y":1}])",
       R"([{"class":"a","x":1,"y":2}])", R"([{"class":"a","x":2,"y":2}])"},
      {"null", R"([{"date":"d","label":"a"}])", R"([{"date":"d","label":"b"}])",
       R"([{"date":"d","label":"b"},{"date":"d","label":"a"}])"},
      {"[]", R"([{"id":1}])", R"([{"id":2}])", R"([{"id":1}])", R"([{"id":2}])"},
      {"[]", R"([{"id":"a"},{"id":"a"}])", R"([{"id":"b"}])", R"([{"id":"a"},{"id":"a"}])",
       R"([{"id":"b"}])"},
      {"[]", R"([{"id":"a"},{"class":"c"}])", R"([{"id":"b"}])", R"([{"id":"a"},{"class":"c"}])",
       R"([{"id":"b"}])"},
      {"[1,2,3]", R"([1,3,4,4,"5"])", "[2,3,5,5]", R"([3,5,5,4,"5"])"},
      {"[1]", "[1,null]", "[2]", "[1,null]", "[2]"},
  };
  for (const Case& it : cases) {
    const auto merged = [&](Prefer prefer) {
      return json::to_text(
          merge_documents(parsed(it.base), parsed(it.ours), parsed(it.theirs), prefer));
    };
    EXPECT_EQ(merged(Prefer::kOurs), it.merged);
    EXPECT_EQ(merged(Prefer::kTheirs), it.for_theirs);
  }
}

TEST(Doc, IsUnderstoodOnlyWhenAnEditWouldLoseNothing) {
  // An unknown key matters only if it holds something, so `later` may be null but not "x".
  // Offer_prefs and presets take other content as it is, while a template without its `lang` is
  // not understood.
  const std::pair<const char*, bool> cases[] = {
      {"{}", true},
      {R"({"events":[{"date":"d","label":"l","impact":2}],"presets":[1],"later":null})", true},
      {R"({"offer_templates":[{"id":"a","name":"n","lang":"de","body":"b"}]})", true},
      {R"({"config":{"hotels":[{"stars":4}]},"offer_prefs":{"any":[1]}})", true},
      {R"({"later":"x"})", false},
      {R"({"config":{"hotels":[{"later":1}]}})", false},
      {R"({"config":"text"})", false},
      {R"({"offer_templates":[{"id":"a","name":"n","body":"b"}]})", false},
      {R"({"manual_prices":null})", false},
      {"[null,[],null,[],[]]", false},
  };
  for (const auto& [text, understood] : cases) {
    EXPECT_EQ(Doc::is_understood(parsed(text)), understood) << text;
  }
}

json::Value doc_with(const char* prefs) {
  return Doc{.offer_prefs = parsed(prefs)}.to_value();
}

std::string prefs_in_effect(const Kept& kept) {
  return json::to_text(effective_doc(kept)["offer_prefs"]);
}

// The fixed time T5 lies between the T4 and T6 that the tests give to their edits.
Base save_of(const char* prefs, std::string id = "s1") {
  return {.id = std::move(id), .edited_at = "T5", .doc = doc_with(prefs)};
}

TEST(Kept, AnEditBackToTheStartLeavesNothingToSend) {
  const Kept synced{.base = save_of("1")};
  EXPECT_FALSE(with_edit(with_edit(synced, doc_with("2"), "T6"), doc_with("1"), "T7").pending);
}

TEST(Kept, AnEditBackToTheStartKeepsTheOnlyCopyOfTheSettings) {
  // An empty answer means that the platform has lost the save. Going from 1 to 2 and back must
  // then not drop the document as in the test above.
  const Kept wiped = apply_answer({.base = save_of("1")}, {}).kept;
  const Kept back = with_edit(with_edit(wiped, doc_with("2"), "T6"), doc_with("1"), "T7");
  EXPECT_EQ(prefs_in_effect(back), "1");
}

TEST(Kept, TheLaterOfTwoClashingEditsWinsAndATieStaysHere) {
  // Ours goes from 1 to 2 and theirs to 3 at T5. An edit at T4 loses and leaves nothing to send;
  // at T5 or T6 it wins and stays pending.
  for (const auto& [edited_at, winner] : {std::pair{"T4", "3"}, {"T5", "2"}, {"T6", "2"}}) {
    const Kept edited = with_edit({.base = save_of("1")}, doc_with("2"), edited_at);
    const Kept next = apply_answer(edited, {.current = save_of("3", "s2"), .known = true}).kept;
    EXPECT_EQ(prefs_in_effect(next), winner);
    EXPECT_EQ(next.pending.has_value(), winner == std::string_view("2"));
  }
}

TEST(Kept, ASaveThatThePlatformDoesNotKnowAsItsOwnIsSentAgain) {
  // `known` is left out and so false: the platform does not recognise this save, which becomes
  // pending again and wins over the 0.
  const Kept next = apply_answer({.base = save_of("1")}, {.current = save_of("0")}).kept;
  EXPECT_TRUE(next.pending);
  EXPECT_EQ(prefs_in_effect(next), "1");
}

TEST(Kept, TheFirstAnswerDecidesWhetherOldSettingsAreOffered) {
  const Kept upgraded{.legacy = Legacy{doc_with("1"), "T0", false}};
  // Equal content needs no offer, so the old settings are dropped; different content is kept and
  // offered.
  EXPECT_FALSE(apply_answer(upgraded, {.current = save_of("1")}).kept.legacy);
  EXPECT_TRUE(apply_answer(upgraded, {.current = save_of("2")}).kept.legacy.value().offer);

  // On an empty platform the old settings become the document to send, and the accepted save then
  // clears both marks.
  const Kept first = accept_saved(apply_answer(upgraded, {}).kept, {.id = "s1"}, "me");
  EXPECT_EQ(prefs_in_effect(first), "1");
  EXPECT_FALSE(first.legacy || first.pending);
}

TEST(State, RemembersTheLast32Documents) {
  State state(Kept{});
  for (int revision = 2; revision <= 41; ++revision) {
    state.kept = with_edit(state.kept, Doc{.offer_prefs = revision}.to_value(), "T");
    state.count_new_document();
  }
  // Forty edits after document 1 lead to 41, so the last 32 are 10 to 41. 9 is forgotten and 42
  // does not exist yet; both give the newest.
  for (const auto& [asked, given] : {std::pair{10U, 10}, {40U, 40}, {9U, 41}, {42U, 41}}) {
    EXPECT_EQ(state.document_at(asked)["offer_prefs"], given);
  }
}

}  // namespace
}  // namespace belvora::shared
