/*
 * Turns the raw rows of a rule's queries into typed answer rows and German messages. For each
 * query, `begin_query` finds the columns, `read_row` sorts each row into the answer or a fault
 * count, and `end_query` hands both to the result. Messages add up over the queries, while answer,
 * columns and row count are replaced, which is how the last query wins.
 */
#include "engine/rule/price/answer.h"

#include <algorithm>

#include "util/text.h"

namespace belvora::engine::rule::price {
namespace {

using sqlite::Cell;

constexpr std::uint64_t kMaxRows = 5'000;
constexpr std::size_t kMaxWhyChars = 200;

// The leftmost matching column wins, not the first name in the list: for columns "preis, price"
// the result is 0.
std::optional<int> column_called(const std::vector<std::string>& columns,
                                 std::initializer_list<std::string_view> names) {
  const auto found = std::ranges::find_first_of(columns, names, util::equal_ignoring_ascii_case);
  if (found == columns.end()) return std::nullopt;
  return static_cast<int>(found - columns.begin());
}

std::string_view text_in(const Cell& cell) {
  return util::trim(sqlite::Codec<std::string_view>::read(cell).value_or(""));
}

std::optional<RoomClass> room_in(const Cell& cell) {
  // An integer is turned into its digits, so 2 and "2" are read alike.
  const auto* guests = std::get_if<std::int64_t>(&cell);
  return guests ? exec::parse_room(std::to_string(*guests)) : exec::parse_room(text_in(cell));
}

std::optional<Cents> price_in(const Cell& cell) {
  auto euros = sqlite::Codec<double>::read(cell);
  // A cell that does not read as a number may be text with a decimal comma: "89,50" is parsed as
  // 89.50.
  if (!euros) euros = util::parse_number<double>(util::replace_all(text_in(cell), ",", "."));
  // Written as a negated range so that an empty optional and NaN, which fail these comparisons,
  // are rejected too. The lower bound keeps out prices that would round to zero.
  if (!(euros >= 0.5 && euros < 10'000'000)) return std::nullopt;
  return 1_eur * util::round_to(*euros);
}

std::optional<std::string> why_in(const Cell& cell) {
  const std::string_view why = util::take_chars(text_in(cell), kMaxWhyChars);
  return why.empty() ? std::nullopt : std::optional(util::lossy_utf8(why));
}

}  // namespace

void Answer::begin_query(std::vector<std::string> columns) {
  // Assigning a whole new `Query` also resets the counts and rows of the query before. The names
  // are moved in only afterwards, because the lookups still read them.
  query_ = {
      .date = column_called(columns, {"date", "stay_date", "datum", "nacht"}),
      .room = column_called(columns, {"room", "room_class", "class", "zimmer", "zimmerart"}),
      .price = column_called(columns, {"price", "preis", "soll", "euro", "euros"}),
      .why = column_called(columns, {"why", "warum", "grund", "note", "hinweis"}),
  };
  query_.columns = std::move(columns);
}

Result<> Answer::read_row(const sqlite::Row& row) {
  // Row 5,000 still passes and the next one fails. Rows count here even when the columns are
  // wrong.
  if (++query_.rows > kMaxRows) {
    return fail("Die Regel liefert mehr als {} Zeilen; eine je Nacht und Zimmerart genügt.",
                count_text(kMaxRows));
  }
  if (!query_.has_its_columns()) return {};

  const auto date_text = BV_TRY(row.get<std::optional<std::string_view>>(*query_.date));
  const auto date = util::parse_date(date_text.value_or(""));
  const auto room = room_in(row.cell(*query_.room));
  const auto price = price_in(row.cell(*query_.price));
  if (date && room && price) {
    query_.answer.push_back(
        {*date, *room, *price, query_.why ? why_in(row.cell(*query_.why)) : std::nullopt});
  } else {
    // A row with several faults is counted once, under the first of date, room and price that is
    // missing.
    ++(!date ? query_.without_date : !room ? query_.without_room : query_.without_price);
  }
  return {};
}

void Answer::end_query() {
  const auto report = [&](std::uint64_t rows, std::string_view what) {
    if (rows > 0) result_.errors.push_back(fmt::format("{} Zeile(n) {}", count_text(rows), what));
  };
  report(query_.without_date, "ohne gültiges Datum (JJJJ-MM-TT) wurden übergangen.");
  report(query_.without_room,
         "mit unbekannter Zimmerart wurden übergangen (single, double, triple).");
  report(query_.without_price, "ohne Preis: diese Nächte bleiben ohne SOLL.");
  if (!query_.has_its_columns()) {
    result_.errors.push_back(
        fmt::format("Die Abfrage muss die Spalten date, room und price liefern; sie liefert {}.",
                    util::join(query_.columns, ", ")));
  }
  result_.answer = std::move(query_.answer);
  result_.columns = std::move(query_.columns);
  result_.rows = query_.rows;
}

std::string count_text(std::uint64_t count) {
  if (count < 1'000) return std::to_string(count);
  // The recursion writes the leading groups and the padding keeps inner zeros: 20005 gives "20"
  // and ".005".
  return fmt::format("{}.{:03}", count_text(count / 1'000), count % 1'000);
}

}  // namespace belvora::engine::rule::price
