#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pms/adapter.h"
#include "pms/gastrix/site.h"

namespace belvora::pms::gastrix {

/// Writes one house's prices page by page. It believes only the page that Gastrix answers a save
/// with: a price is written when that page shows it, and a field that shows some other new number
/// gets its former price back.
class PriceWriter {
 public:
  /// With `all_occupancies` a price goes into every row that sells it, else only into the first.
  PriceWriter(Site& site, const Scope& scope, bool all_occupancies)
      : site_(site), scope_(scope), all_occupancies_(all_occupancies) {}

  /// Writes those of `items` whose night is on `page`, in at most three posts, and leaves `page`
  /// as Gastrix showed it last.
  Task<> write(Window& page, const std::vector<NightPrice>& items);

  /// Without its `cells`.
  [[nodiscard]] WriteOutcome outcome() &&;

 private:
  /// What one page's save is to change.
  struct Save {
    std::vector<NightPrice> items;
    std::vector<Set> sets;
  };

  [[nodiscard]] std::vector<const RateRow*> rows_of(const Window& view,
                                                    const NightPrice& item) const;
  void add_to_save(const Window& view, const NightPrice& item, Save& save);
  Task<> save_new_fields_again(const Window& before, Window& page, const std::vector<Set>& sets);
  Task<> put_back(const Window& before, Window& page, const std::vector<Set>& mislanded);
  void judge(const NightPrice& item, const Window& before, const Window& view,
             const std::vector<Set>& mislanded);

  Site& site_;
  const Scope& scope_;
  bool all_occupancies_;

  WriteOutcome outcome_;
  /// By their words.
  std::map<std::string_view, RoomClass> missing_classes_;
  std::set<std::string> missing_categories_;
};

}  // namespace belvora::pms::gastrix
