// The counters and the player data level play reads and writes, reached
// through their stores.
#pragma once

#include "player/CProtectNum.h"
#include "player/CUserDataCenter.h"

namespace PlayServices {

int num(int tag);
void saveNum(int tag, int value);
// Never stores a negative value.
void changeNum(int tag, int delta);

int user(int tag);
void saveUser(int tag, int value);
void changeUser(int tag, int delta);

void loadDazhaoTable();
// One life back (the time system's lives, capped by it).
void addLife(int n);
// 0..n-1 from the engine's seeded source, as the tools' RandNum(a, b) gives
// a..b-1.
int randNum(int from, int to);
void track(const char* name, const char* result, const char* value);

}  // namespace PlayServices
