// One compile function per content kind. Each reads a parsed source, reports
// problems through the source ("file:line: reason") and fills the bytes of
// the binary (or property-list) file the game reads. False means: write nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Source.h"

namespace contentc {

// "uiform.bin":
//   animation "name"                      the animation list, in order
//   form N [opening=0|1|2] [modal=0|1]    forms in rising order; skipped numbers are empty forms
//   block N key=value...                  blocks of the current form, numbered 0, 1, 2...
//     x= y= (left/top edge) w= h= sx= sy= (percent, default 100) delay= turn= hidden=
//     look=anim:action open=anim:action selected=anim:action (anim = list name or index)
//     f1= f4= f8= f13= f14= f21= f24= (kept, no effect)
bool compileUiForms(const Source& src, std::vector<uint8_t>* out);

// "Scene/gameData.bin":  goods "name" "text 2" "text 3" values=v0,...,v7 [props=a,b] [states=a:b,c:d]
bool compileGameData(const Source& src, std::vector<uint8_t>* out);

// "res/achieves.bin":
//   achieve type= name="" desc="" target= [rewards=goods:amount,...] [a= b= c= d= flag= e= extra=x:y,...]
bool compileAchievements(const Source& src, std::vector<uint8_t>* out);

// "res/i18n.bin":  text "..."   (at most 255)
bool compileStrings(const Source& src, std::vector<uint8_t>* out);

// "Scene/music.bin":  effect "file.ogg" [synthesis options, read by soundsynth]
bool compileSoundTable(const Source& src, std::vector<uint8_t>* out);

// "Scene/scene.config":
//   types t0 t1 t2 t3
//   class "name" [kind=] [behaviour=] [flags=] [enabled=1]
//   scene "file" ["a" "b" "c"]
//   additive "image.png"
bool compileSceneIndex(const Source& src, std::vector<uint8_t>* out);

// "ANIMATION/<name>.actor":
//   header N
//   image "file.png"
//   module IMAGE X Y W H
//   frame [collision=-1] [attack=-1]
//   piece MODULE X Y [transform=0..5] [effect=-1]       (y downward, top left corner)
//   action [motion=0]
//   item FRAME DELAY [sound=-1] [hurt=] [skip=] [move=] [reserve=]
//   collision X1 Y1 X2 Y2  |  attack X1 Y1 X2 Y2
//   motion VX VY AX AY
//   effect ROTATION XSCALE% YSCALE% 0xAARRGGBB
bool compileActor(const Source& src, std::vector<uint8_t>* out);

// "Background/TouchInfo.plist":  step "text" position=1..6 buttons=N [pic=N]
bool compileTeachSteps(const Source& src, std::vector<uint8_t>* out);

// Link property lists:  file "path"   under the array KEY ("particles", "armature")
bool compileLinks(const Source& src, const std::string& key, std::vector<uint8_t>* out);

// Picture container ".bin": PNG minus signature and IEND (kind 0) or JPEG (kind 1).
bool packPicture(const std::vector<uint8_t>& picture, std::vector<uint8_t>* out, std::string* why);

}  // namespace contentc
