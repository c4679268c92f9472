// The looks of UI form blocks: a still frame, a frame-animation player or a
// skeletal animation, made from the form's animation list.
#pragma once

namespace eng {
class Node;
}

namespace KITE_GAME_LIB {

// The normal look (selected = false) or the selected look of a block; null
// when the form gives the block no such look.
eng::Node* createBlock(int form, int block, bool selected, bool loop);
// The opening look that turns into the normal look when it ends (or, without
// an opening look, the normal look).
eng::Node* createOpToNormalBlock(int form, int block);
// Starts decoding the pictures of the opening and normal looks of the
// form's blocks on worker threads (see DataCache::preloadPictures), so that
// a page's pictures decode side by side while it is built.
void preloadFormPictures(int form);

}  // namespace KITE_GAME_LIB
