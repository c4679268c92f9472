// The targets of a level as the level start dialog and the failure page show
// them: icons cut from the piece sheet (or the enemy pictures), each with its
// count, or on the failure page with a tick or its red progress.
#pragma once

namespace eng {
class Node;
}

namespace KITE_GAME_LIB {
namespace TargetPanel {

constexpr int kIconTag = 60;  // icons are tagged kIconTag + k, k = 0.. in display order
constexpr int kCountTag = 1;  // the count, tick or progress under an icon

// The level's current counters (read after its data was loaded) shown with
// their counts. An unknown target kind leaves the node empty.
void fillCounts(eng::Node* node, int kind);
// What the player must do, in words ("Targets" for an unknown kind).
const char* describe(int kind);
// `remaining` holds the amounts left when the level ended, indexed by the
// counter tag (8, 9, 10..15); the totals are the level's counters now.
void fillProgress(eng::Node* node, int kind, const int remaining[16]);

}  // namespace TargetPanel
}  // namespace KITE_GAME_LIB
