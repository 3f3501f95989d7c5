/*
 * Writes a Markdown appendix from live queries on a situation's database. `data_excerpt` puts an
 * introduction first, then one section for each fixed sample, then the counts of the history
 * tables and the rule itself. Each sample goes through `markdown_table`, which turns a failed
 * query into a line of text, so one unreadable table does not cost the reader the other sections.
 */
#include "engine/rule/price/excerpt.h"

#include <array>

#include "config/strategy/header.h"
#include "util/text.h"

namespace belvora::engine::rule::price {
namespace {

// Both views point at string literals, so a sample owns nothing.
struct Sample {
  std::string_view heading;
  std::string_view query;
};

// The sections appear in this order. A heading is written after "### ", so what follows its blank
// line becomes an ordinary paragraph. In the market query, `scope <> 'town'` is 0 for the town and
// 1 for the others, which sorts the town first, then the area and the comparison set. The limits
// keep the large tables short. A column renamed in a table must be renamed here too, or its
// section shows only the error.
constexpr std::array<Sample, 7> kSamples{{
    {"`hotel`", "SELECT * FROM hotel"},
    {"Die Märkte in `market`\n\n"
     "Jeder `scope`, den eine Regel nennen kann, mit der Zahl der Nächte, dem mittleren Median und "
     "der mittleren Zahl vergleichbarer Häuser.",
     "SELECT scope, label, room, count(*) AS naechte, round(avg(median), 2) AS median_im_schnitt, "
     "round(avg(n), 1) AS haeuser_im_schnitt FROM market GROUP BY scope, label, room "
     "ORDER BY scope <> 'town', scope <> 'area', scope <> 'compset', scope, room"},
    {"Die ersten Nächte in `night`",
     "SELECT date, room, weekday_name, lead, rooms_total, rooms_free, occupancy, ist, standard, "
     "soll_prev, floor, ceiling, cost, n, cheapest, p25, median, p75, area_n, area_median, "
     "pressure, price_index, event, holiday, school_holiday, next_event, next_event_days "
     "FROM night ORDER BY date, room LIMIT 9"},
    {"Die günstigsten Häuser der ersten Nacht in `rival`",
     "SELECT date, room, key, name, area_name, stars, score, kind, price, meal, cancel, member, "
     "comparable, compset, plausible, rank, round(distance_km, 2) AS distance_km FROM rival "
     "WHERE date = (SELECT min(date) FROM night) AND sold_out = 0 ORDER BY room, price LIMIT 15"},
    {"Der Kalender der nächsten acht Wochen in `calendar`",
     "SELECT date, label, kind, impact, source FROM calendar "
     "WHERE date <= date((SELECT min(date) FROM night), '+56 days') "
     "ORDER BY date, impact DESC LIMIT 40"},
    {"Ihre weiteren Zimmerarten in `unit`",
     "SELECT id, kind, name, guests, count, base, percent, plus, category FROM unit"},
    {"Ihre eigenen Häuser in `house`",
     "SELECT key, name, is_me, active, area_name, stars, rooms_single, rooms_double, rooms_triple, "
     "round(distance_km, 2) AS distance_km FROM house"},
}};

std::string cell_text(const sqlite::Cell& cell) {
  if (const auto* whole = std::get_if<std::int64_t>(&cell)) return std::to_string(*whole);
  if (const auto* real = std::get_if<double>(&cell)) {
    std::string text = fmt::format("{:.4f}", *real);
    // Trailing zeros go first, then a bare point: 89.5 goes from "89.5000" to "89.5", and 90 from
    // "90.0000" over "90." to "90". The point stops the search, so zeros before it stay.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.ends_with('.')) text.pop_back();
    return text;
  }
  if (const auto* text = std::get_if<std::string_view>(&cell)) {
    // An unescaped bar would start a new column and shift the rest of the row.
    return util::replace_all(util::lossy_utf8(*text), "|", "\\|");
  }
  return std::holds_alternative<sqlite::Blob>(cell) ? "(Daten)" : "NULL";
}

Result<std::string> table_of(sqlite::Connection& db, std::string_view query) {
  auto statement = BV_TRY(db.prepare(query));
  // Made before the first step: SQLite knows the column names once a statement is prepared, so the
  // heading exists even when no row comes.
  const sqlite::Row heading(statement.raw());
  // Builds one table line from a function that gives the text for a column index. The heading, the
  // dashes and the rows share it, so they have the same number of columns.
  const auto line = [&](auto text_of_column) {
    std::string text = "|";
    for (int i = 0; i < heading.size(); ++i) text += fmt::format(" {} |", text_of_column(i));
    return text + '\n';
  };
  std::string rows;
  // An error halfway leaves the function here, so the rows read so far are dropped instead of
  // passing for a whole table.
  BV_TRY(statement.each([&](const sqlite::Row& row) -> Result<> {
    rows += line([&](int i) { return cell_text(row.cell(i)); });
    return {};
  }));
  // An empty result still gets one row, with the word in each column, so that it can be told from
  // a failed query.
  if (rows.empty()) rows = line([](int) { return "(leer)"; });
  return line([&](int i) { return heading.name(i); }) + line([](int) { return "---"; }) + rows;
}

std::string history_section(sqlite::Connection& db) {
  const auto count = [&](std::string_view query) {
    // A count that cannot be read shows as 0, so this section has no error line of its own.
    return db.one<std::int64_t>(query).value_or(0);
  };
  return fmt::format(
      "\n### Verlauf\n\n`hist` hält die Nächte, wie sie an {} früheren Tagen standen; `closed` "
      "hält "
      "{} vergangene Nächte, wie sie endeten. Beides wächst mit jedem Tag, an dem das Programm "
      "läuft: nach zwei Monaten sind es 60 Tage Verlauf, nach einem Jahr das Vorjahr.\n",
      count("SELECT count(DISTINCT read_date) FROM hist"), count("SELECT count(*) FROM closed"));
}

std::string rule_section(std::string_view rule) {
  const std::string heading = "\n### Die Regel, die jetzt gilt\n\n";
  // The caller has trimmed the rule, so one of nothing but white space lands here as well.
  if (rule.empty()) {
    return heading + "Noch keine: das Haus hat keine Preisstrategie und wird nicht bepreist.\n";
  }
  return heading +
         fmt::format("„{}“\n\n```sql\n{}\n```\n", config::strategy::strategy_title(rule), rule);
}

}  // namespace

std::string data_excerpt(const SituationInputs& inputs, sqlite::Connection& db) {
  std::string text = fmt::format(
      "\n\n---\n\n## Anhang: {} am {} um {:02}:00 Uhr\n\n"
      "Die Datenlage, auf der eine Regel für dieses Haus in diesem Moment rechnet: Auszüge aus den "
      "Tabellen oben, so wie das Programm sie gerade aufgebaut hat. Sie zeigen, welche Märkte "
      "(`scope`) es gibt, welche Zimmerarten das Haus verkauft und in welchen Größenordnungen die "
      "Preise liegen. Die Regel selbst liest immer die ganze Tabelle, nicht diesen Auszug.\n",
      inputs.house().name, inputs.today, inputs.hour);
  for (const Sample& sample : kSamples) {
    text += fmt::format("\n### {}\n\n{}", sample.heading, markdown_table(db, sample.query));
  }
  return text + history_section(db) + rule_section(util::trim(inputs.rule()));
}

std::string markdown_table(sqlite::Connection& db, std::string_view query) {
  auto table = table_of(db, query);
  return table ? *std::move(table) : fmt::format("_nicht lesbar: {}_\n", table.error().cause());
}

}  // namespace belvora::engine::rule::price
