#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/fields.h"
#include "util/cents.h"

/// What the page scripts answer.
namespace belvora::pms::gastrix {

struct RawAnswer {
  bool ok = false;
  /// The script's reason when it is not `ok`.
  std::optional<std::string> why;

 protected:
  static constexpr auto answer(std::string_view name, auto... fields) {
    return json::record(name, json::required("ok", &RawAnswer::ok),
                        json::field("why", &RawAnswer::why), fields...);
  }
};

struct RawObject {
  std::string id;
  std::string name;

  static constexpr auto fields() {
    return json::record("RawObject", json::required("id", &RawObject::id),
                        json::required("name", &RawObject::name));
  }
};

/// Rooms belong to an object through their group.
struct RawGroup {
  std::string name;
  std::string object;

  static constexpr auto fields() {
    return json::record("RawGroup", json::required("name", &RawGroup::name),
                        json::required("object", &RawGroup::object));
  }
};

struct RawRoom {
  std::string category;
  std::string group;

  static constexpr auto fields() {
    return json::record("RawRoom", json::required("category", &RawRoom::category),
                        json::required("group", &RawRoom::group));
  }
};

struct RawObjects : RawAnswer {
  std::vector<RawObject> objects;
  std::vector<RawGroup> groups;
  std::vector<RawRoom> rooms;
  /// The price page's category codes in upper case, and their names.
  std::vector<std::string> all;
  std::map<std::string, std::string> names;

  static constexpr auto fields() {
    using Self = RawObjects;
    return answer("RawObjects", json::field("objects", &Self::objects),
                  json::field("groups", &Self::groups), json::field("rooms", &Self::rooms),
                  json::field("all", &Self::all), json::field("names", &Self::names));
  }
};

/// One day of a rate.
struct RawPrice {
  std::optional<Cents> cents;
  /// None when the cell has no closed box.
  std::optional<bool> closed;

  static constexpr auto fields() {
    return json::record("RawPrice", json::field("cents", &RawPrice::cents),
                        json::field("closed", &RawPrice::closed));
  }
};

/// One category at one occupancy.
struct RawRate {
  std::string category_code;
  std::string category_name;
  /// 0 when the page does not tell.
  std::int64_t occupancy = 0;
  /// None for a rate without price fields.
  std::optional<std::string> rate_id;
  std::vector<RawPrice> prices;

  static constexpr auto fields() {
    using Self = RawRate;
    return json::record("RawRate", json::required("categoryCode", &Self::category_code),
                        json::required("categoryName", &Self::category_name),
                        json::field("occupancy", &Self::occupancy),
                        json::field("rateId", &Self::rate_id),
                        json::required("prices", &Self::prices));
  }
};

/// The free rooms of one category, day by day.
struct RawAvail {
  std::string code;
  std::string name;
  std::vector<std::optional<std::int64_t>> free;

  static constexpr auto fields() {
    return json::record("RawAvail", json::required("code", &RawAvail::code),
                        json::required("name", &RawAvail::name),
                        json::required("free", &RawAvail::free));
  }
};

struct RawWindow : RawAnswer {
  /// As page keys.
  std::vector<std::string> dates;
  std::vector<RawRate> rates;
  std::vector<RawAvail> avail;
  bool editable = false;

  static constexpr auto fields() {
    using Self = RawWindow;
    return answer("RawWindow", json::field("dates", &Self::dates),
                  json::field("rates", &Self::rates), json::field("avail", &Self::avail),
                  json::field("editable", &Self::editable));
  }
};

struct RawBatch : RawAnswer {
  std::vector<RawWindow> windows;

  static constexpr auto fields() {
    return answer("RawBatch", json::field("windows", &RawBatch::windows));
  }
};

struct RawWrite : RawAnswer {
  /// The names of the fields that the form does not have.
  std::vector<std::string> missing;
  /// The page after saving.
  std::optional<RawWindow> window;

  static constexpr auto fields() {
    return answer("RawWrite", json::field("missing", &RawWrite::missing),
                  json::field("window", &RawWrite::window));
  }
};

struct RawSetting : RawAnswer {
  bool changed = false;

  static constexpr auto fields() {
    return answer("RawSetting", json::field("changed", &RawSetting::changed));
  }
};

}  // namespace belvora::pms::gastrix
