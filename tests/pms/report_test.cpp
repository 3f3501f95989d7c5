/*
 * Checks the German summary of a transfer and the JSON form of a single change. summarize_report
 * chooses its sentences by the counts in the report and a dry-run flag. The expected texts are
 * spelled out, so a change of wording, field name or field order has to be made here too.
 */
#include "pms/report.h"

#include "json/codec.h"
#include "support/testing.h"

namespace belvora::pms {
namespace {

TEST(Report, SumsUpWhatWasDone) {
  // The three price counts are given even at 0, while the parts about occupancy, derived prices
  // and closed nights vanish.
  EXPECT_EQ(summarize_report({}, false, {}).summary,
            "0 Preise gesetzt, 0 waren bereits richtig, 0 abgelehnt.");

  Report report{.inventory_nights = 360,
                .written = std::vector<Change>(12),
                .unchanged = 300,
                .derived = 24,
                .blocked = std::vector<Change>(3),
                .closed = 5,
                .opened = 2,
                .bookable_days = 180};
  EXPECT_EQ(summarize_report(report, false, {}).summary,
            "Belegung gelesen: 360 Nächte. 12 Preise gesetzt (dazu 24 weitere Belegungen mit "
            "demselben Preis), 300 waren bereits richtig, 3 abgelehnt. 5 Nächte ohne Preis "
            "gesperrt, 2 wieder geöffnet, buchbar jetzt 180 Tage voraus.");
  // Without nights read, the opening sentence goes. The dry run also leaves out the 24 derived
  // prices, although the report still holds them.
  report.inventory_nights = 0;
  EXPECT_EQ(summarize_report(report, true, {}).summary,
            "Probelauf: 12 Preise würden gesetzt, 300 sind bereits richtig, 3 abgelehnt. 5 Nächte "
            "ohne Preis würden gesperrt, 2 würden geöffnet, buchbar wären 180 Tage voraus.");
  // A failure takes the place of the 300 unchanged prices in the sentence.
  report.failed.resize(1);
  EXPECT_THAT(summarize_report(report, false, {}).summary,
              testing::StartsWith("12 Preise gesetzt, 1 fehlgeschlagen, 3 abgelehnt. 5 Nächte"));
}

TEST(Report, LeavesOutOnlyAnAbsentOriginalAndUnit) {
  // A missing from, reference or verdict is written as null, while a missing original or unit has
  // no key at all. Prices are written in cents.
  Change change{.property_key = "k", .property_name = "N", .date = "2026-03-02"_date, .to = 90_eur};
  EXPECT_EQ(json::to_text(change),
            R"({"property_key":"k","property_name":"N","date":"2026-03-02","class":"dz",)"
            R"("from":null,"reference":null,"to":9000,"blocked":null})");
  change.original = 80_eur;
  change.blocked = Verdict::kCategoryTaken;
  change.unit = {"su", "Suite", "SU", 2};
  EXPECT_THAT(
      json::to_text(change),
      testing::EndsWith(R"("original":8000,"blocked":"category_taken",)"
                        R"("unit":{"id":"su","name":"Suite","category":"SU","guests":2}})"));
}

}  // namespace
}  // namespace belvora::pms
