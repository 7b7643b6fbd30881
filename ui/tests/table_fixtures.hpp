#pragma once
// Saved-server records for the table's tests, snapshots and benchmark: plain
// maps with the ServerRowView field names, on a hand-set interface clock.

#include <QVariantList>
#include <QVariantMap>

// The interface clock the fixtures are made for.
inline constexpr int fixture_clock = 100000;

// A server about which nothing is known yet: the record's own defaults.
QVariantMap blank_row();

// Row `i` of a varied, repeatable set: every answer state, kinds, tags,
// flags, queues, schedules and in-game times turn up within any 50 rows.
QVariantMap fixture_row(int i);
QVariantList fixture_rows(int count);
