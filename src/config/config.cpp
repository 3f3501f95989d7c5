/*
 * Converts the settings to and from JSON, derives the part that computers share, and answers
 * lookups over the houses.
 */
#include "config/config.h"

#include "json/value.h"

namespace belvora::config {

Result<Config> Config::from_value(const json::Value& value) {
  return json::from_value<Config>(value);
}

json::Value Config::to_value() const {
  return json::to_value(*this);
}

std::string Config::to_json_text() const {
  return json::to_text(*this);
}

json::Value Config::shared_value() const {
  // Works on a copy, so the settings keep their logins. A new field that belongs to one computer
  // must be erased here and also handled in own_part and lay_over.
  json::Value value = to_value();
  value.erase("ui");
  value.erase("config_version");
  value["collection"].erase("engine");
  value["collection"].erase("browser_path");
  for (json::Value& hotel : value["hotels"]) {
    hotel["pms"].erase("username");
    hotel["pms"].erase("password_sealed");
  }
  return value;
}

const HotelConfig* Config::find_hotel(std::string_view key) const {
  for (const HotelConfig& hotel : hotels) {
    if (hotel.key() == key) return &hotel;
  }
  return nullptr;
}

std::vector<const HotelConfig*> Config::active_hotels() const {
  std::vector<const HotelConfig*> active;
  for (const HotelConfig& hotel : hotels) {
    if (hotel.active) active.push_back(&hotel);
  }
  return active;
}

bool is_reading_computer(const Config& config, const std::optional<std::string>& machine) {
  const auto& reader = config.collection.reader;
  // A computer without an identity never equals a named reader, but it does count as reading while
  // none is named.
  return !reader || reader->machine == machine;
}

}  // namespace belvora::config
