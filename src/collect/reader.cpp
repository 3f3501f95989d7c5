/*
 * Records this computer as the one that reads the market, by way of the shared settings. A
 * computer without a machine identity is refused before anything is written, since
 * is_reading_computer compares by that identity.
 */
#include "collect/reader.h"

#include "config/sections.h"
#include "logging/log.h"
#include "shared/edits.h"

namespace belvora::collect::reader {

shared::EditResult claim(shared::SettingsService& service, const config::Computer& computer) {
  if (!computer.machine) {
    return shared::refuse("Dieser Computer lässt sich nicht von den anderen unterscheiden.");
  }
  BV_TRY(shared::set_reader(service, {.machine = *computer.machine, .name = computer.name}));
  BV_LOG(kInfo, "belvora::collect::reader",
         "this computer reads the market for the client from now on", {"name", computer.name});
  return {};
}

}  // namespace belvora::collect::reader
