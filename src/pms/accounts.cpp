/*
 * Connects the active hotels to their hotel system, signing in once per account instead of once
 * per hotel. `link_accounts` groups the hotels by login, signs in to one account after another,
 * reads its structure and lets `link::match_hotels` turn the results into records. The links are
 * then stored, and a later pass falls back on them through `load_links` when a structure cannot be
 * read. Sessions stay open in the caller's list until `close_sessions`.
 */
#include "pms/accounts.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "json/codec.h"
#include "logging/log.h"
#include "pms/logins.h"
#include "runtime/blocking.h"
#include "secret/sealer.h"
#include "store/queries/kv.h"
#include "store/store.h"

namespace belvora::pms {
namespace {

using config::HotelConfig;
using link::AccountRead;
using link::Link;
using link::LinkRecord;

/// The active hotels, by the account that they sign in to.
struct Grouped {
  std::vector<AccountRead> accounts;
  std::vector<HotelConfig> without_login;
};

Grouped group_by_account(const config::Config& config) {
  Grouped grouped;
  auto& accounts = grouped.accounts;
  for (const HotelConfig* hotel : config.active_hotels()) {
    const auto login = login_for_hotel(config.hotels, *hotel);
    if (!login) {
      grouped.without_login.push_back(*hotel);
      continue;
    }
    auto account = std::ranges::find_if(
        accounts, [&](const AccountRead& known) { return same_account(known.login, *login); });
    if (account == accounts.end()) account = accounts.insert(account, {.login = *login});
    // The owner is the first hotel whose own login is complete. If A is incomplete and B and C are
    // complete on one account, the owner is B and the hotels are A, B and C; with no complete one
    // it stays empty.
    if (account->owner.empty() && hotel->pms.is_complete()) account->owner = hotel->name;
    account->hotels.push_back(*hotel);
  }
  return grouped;
}

/// The error is the message for the links of the account's hotels.
Task<Result<std::unique_ptr<Session>>> sign_in(const Context& context, const config::Config& config,
                                               const config::PmsLogin& login) {
  auto credentials = co_await unseal_password(context.sealer, login);
  if (!credentials) {
    co_return fail(
        "Nicht verbunden: das gespeicherte Passwort lässt sich auf diesem Computer nicht "
        "entschlüsseln - neu eintragen");
  }
  // Checked before `connect`, so a password meant for one hotel system is not handed to the
  // adapter of another.
  if (adapter_id(login) != context.adapter.describe().id) {
    co_return fail("Nicht verbunden: das Hotelprogramm „{}“ kennt dieses Programm noch nicht",
                   login.adapter);
  }
  auto session = co_await context.adapter.connect(config, *std::move(credentials));
  if (session) co_return session;
  BV_ERROR("could not sign in to the hotel system", {"account", login.username},
           {"error", session.error()});
  co_return fail("Anmeldung mit „{}“ fehlgeschlagen - Benutzername und Passwort prüfen ({})",
                 login.username, session.error().chain());
}

/// A hotel that was found to be one object of its account does not become the whole account, and
/// overwrite the other houses' prices, because the objects cannot be read this time.
void insist_on_known_objects(AccountRead& account, const std::vector<Link>& earlier) {
  for (HotelConfig& hotel : account.hotels) {
    const Link* link = link::find_link(earlier, hotel.key());
    // An object set in the configuration wins. The earlier one is taken over only if it was found
    // under the same user, since it says nothing about another account's houses. Only the hotel's
    // entry in `account` changes, not the configuration.
    if (!hotel.pms.object && link && link->account &&
        user_key(*link->account) == user_key(account.login.username)) {
      hotel.pms.object = link->object;
    }
  }
}

Task<> read_structure(const Context& context, Session& session, AccountRead& account) {
  if (auto structure = co_await session.read_structure()) {
    account.structure = *std::move(structure);
  } else {
    BV_WARN("the houses of the account could not be read", {"account", account.login.username},
            {"error", structure.error()});
    // These are still the links of an earlier pass, because `link_accounts` stores the new ones
    // only after all accounts are done.
    insist_on_known_objects(account,
                            co_await runtime::blocking([&] { return load_links(context.store); }));
  }
}

void store_links(store::Store& store, const std::vector<Link>& links) {
  const std::string text = json::to_text(links);
  // The writer's lock is a temporary that lives to the end of this statement, so it is held
  // throughout the write.
  const auto kept =
      store::queries::kv_set(*store.lock_writer(), store::queries::kPmsLinksKey, text);
  if (!kept) {
    BV_WARN("could not keep how the hotels reach their hotel system", {"error", kept.error()});
  }
}

void log_link(const LinkRecord& record) {
  const std::string& house = record.hotel.name;
  BV_INFO("hotel system link", {"house", house}, {"ok", record.link.ok},
          {"link", record.link.message});
  for (const link::RoomLink& room : record.link.rooms) {
    BV_INFO("room mapped", {"house", house}, {"room", room.label},
            {"categories", util::join(room.categories, ", ")}, {"auto", room.automatic},
            {"problem", room.problem.value_or("")});
  }
}

}  // namespace

Task<std::optional<Credentials>> unseal_password(const secret::Sealer& sealer,
                                                 const config::PmsLogin& login) {
  auto password = co_await runtime::blocking([&] { return sealer.unseal(login.password_sealed); });
  // Unsealed bytes that are not UTF-8 count as a failure, just like a password that cannot be
  // unsealed.
  if (!password || !util::is_utf8(*password)) co_return std::nullopt;
  co_return Credentials{login.username, *std::move(password)};
}

Task<std::vector<LinkRecord>> link_accounts(const Context& context, const config::Config& config,
                                            Sessions& sessions) {
  const UtcTime checked_at = context.clock.now();
  Grouped grouped = group_by_account(config);
  std::vector<AccountRead> signed_in;
  std::vector<LinkRecord> shut_out;
  for (AccountRead& account : grouped.accounts) {
    auto session = co_await sign_in(context, config, account.login);
    if (!session) {
      // One failed sign-in shuts out the whole account: with three hotels on it, three records
      // carry the same message.
      for (const HotelConfig& hotel : account.hotels) {
        shut_out.push_back(link::unlinked(hotel, session.error().message(), checked_at));
      }
      continue;
    }
    // Handed to the caller's list before the structure is read, so `close_sessions` reaches the
    // session even if that reading fails.
    sessions.push_back(*std::move(session));
    co_await read_structure(context, *sessions.back(), account);
    signed_in.push_back(std::move(account));
  }

  auto records = link::match_hotels(std::move(signed_in), grouped.without_login, checked_at);
  // Hotels that were shut out come after the matched ones, so the records do not follow the order
  // of the configuration.
  std::ranges::move(shut_out, std::back_inserter(records));
  co_await runtime::blocking([&] { store_links(context.store, link::links_of(records)); });
  std::ranges::for_each(records, log_link);
  co_return records;
}

Task<> close_sessions(Sessions& sessions) {
  // The list is emptied before the first wait, so a second call made meanwhile finds nothing and
  // closes no session twice.
  for (const auto& session : std::exchange(sessions, {})) co_await session->close();
}

std::vector<Link> load_links(store::Store& store) {
  const auto text = store.with_reader([](sqlite::Connection& db) {
    return store::queries::kv_get(db, store::queries::kPmsLinksKey);
  });
  // A failed read and a missing entry both give no links, as does text that cannot be decoded
  // below; callers cannot tell these apart.
  if (!text || !*text) return {};
  return json::from_text<std::vector<Link>>(**text).value_or(std::vector<Link>());
}

}  // namespace belvora::pms
