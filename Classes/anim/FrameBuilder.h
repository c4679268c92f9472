// Builds the node of one frame of a frame animation: one sprite per frame
// module (z and tag = its index in the frame), cut from the module's picture
// ("vfs/<image>" through the resource cache), turned, mirrored, placed at its
// centre and given its effect.
#pragma once

namespace eng {
class Node;
}

namespace KITE_GAME_LIB {

class Animation;

class FrameBuilder {
public:
    // Null when the frame number is out of range.
    static eng::Node* createFrame(const Animation& animation, int frame);
    // Turns a node made by createFrame from frame `from` into frame `to`,
    // keeping the pieces that show the same module and remaking the others.
    static void updateFrame(const Animation& animation, eng::Node* node, int from, int to);
    // The sprite of piece k of a frame; null for a module whose picture is missing.
    static eng::Node* createPiece(const Animation& animation, int frame, int k);
    static void placePiece(const Animation& animation, eng::Node* piece, int frame, int k);
};

}  // namespace KITE_GAME_LIB
