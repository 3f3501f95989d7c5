/*
 * Turns the counts and lists gathered in a Report into the German summary for the user.
 * summarize_report must set `dry_run` before it builds the sentences, because prices_sentence and
 * night_phrases read it from the report to choose between "would be" and "was" wording.
 */
#include "pms/report.h"

#include "util/text.h"

namespace belvora::pms {
namespace {

std::string prices_sentence(const Report& report) {
  const auto written = report.written.size();
  const auto blocked = report.blocked.size();
  if (report.dry_run) {
    return fmt::format(
        "Probelauf: {} Preise würden gesetzt, {} sind bereits richtig, {} abgelehnt.", written,
        report.unchanged, blocked);
  }
  // Failures displace the unchanged and derived counts, which this sentence leaves out.
  if (!report.failed.empty()) {
    return fmt::format("{} Preise gesetzt, {} fehlgeschlagen, {} abgelehnt.", written,
                       report.failed.size(), blocked);
  }
  // With 5 written, 3 derived, 12 unchanged and none blocked, the bracket follows the first count:
  // "5 Preise gesetzt (dazu 3 weitere Belegungen mit demselben Preis), 12 waren bereits richtig, 0
  // abgelehnt."
  const auto extra =
      report.derived > 0
          ? fmt::format(" (dazu {} weitere Belegungen mit demselben Preis)", report.derived)
          : "";
  return fmt::format("{} Preise gesetzt{}, {} waren bereits richtig, {} abgelehnt.", written, extra,
                     report.unchanged, blocked);
}

// The phrases carry no full stop, since summarize_report joins them with commas and ends the
// sentence itself.
std::vector<std::string> night_phrases(const Report& report) {
  const bool dry = report.dry_run;
  std::vector<std::string> phrases;
  if (const auto closed = report.closed; closed > 0) {
    phrases.push_back(dry ? fmt::format("{} Nächte ohne Preis würden gesperrt", closed)
                          : fmt::format("{} Nächte ohne Preis gesperrt", closed));
  }
  if (const auto opened = report.opened; opened > 0) {
    phrases.push_back(dry ? fmt::format("{} würden geöffnet", opened)
                          : fmt::format("{} wieder geöffnet", opened));
  }
  // Tested for presence, not size: zero bookable days are still told, unlike zero closed or opened
  // nights.
  if (const auto days = report.bookable_days) {
    phrases.push_back(dry ? fmt::format("buchbar wären {} Tage voraus", *days)
                          : fmt::format("buchbar jetzt {} Tage voraus", *days));
  }
  return phrases;
}

}  // namespace

std::string_view short_text(RoomClass room_class) {
  return config::class_short_text(room_class).value_or("?");
}

Report summarize_report(Report report, bool dry_run, UtcTime now) {
  report.finished_at = now;
  report.dry_run = dry_run;

  std::vector<std::string> sentences;
  if (report.inventory_nights > 0) {
    sentences.push_back(fmt::format("Belegung gelesen: {} Nächte.", report.inventory_nights));
  }
  sentences.push_back(prices_sentence(report));
  if (const auto phrases = night_phrases(report); !phrases.empty()) {
    sentences.push_back(util::join(phrases, ", ") + ".");
  }
  report.summary = util::join(sentences, " ");
  return report;
}

}  // namespace belvora::pms
