/*
 * Converts a board to nine lines of text and back. Both directions cover rows and columns 1 to 9,
 * so the border ring is not written and comes back as zeros. Layer 6 is not written either, and a
 * land code other than 2 returns as 1.
 */
#include "BoardSnapshot.h"

#include <cstdio>
#include <sstream>

namespace scenario {

std::vector<std::string> formatBoard(const BoardSnapshot& board) {
    std::vector<std::string> lines;
    for (int r = 1; r <= 9; ++r) {
        std::string line;
        for (int c = 1; c <= 9; ++c) {
            const CellState& cell = board.at(r, c);
            if (c > 1) line += ' ';
            if (cell.layer[0] != 2) {
                line += '#';
                continue;
            }
            char buf[96];
            std::snprintf(buf, sizeof buf, "%d.%d.%d.%d.%d/%d", cell.layer[1], cell.layer[2], cell.layer[3],
                          cell.layer[4], cell.layer[5], cell.hasPiece ? cell.style : 0);
            line += buf;
        }
        lines.push_back(line);
    }
    return lines;
}

bool parseBoard(const std::vector<std::string>& lines, BoardSnapshot& out, std::string& reason) {
    // Cleared first, so a failed parse leaves the cells read before the error and defaults
    // elsewhere.
    out = BoardSnapshot{};
    if (lines.size() != 9) {
        reason = "a board has 9 lines, got " + std::to_string(lines.size());
        return false;
    }
    for (int r = 1; r <= 9; ++r) {
        std::istringstream in(lines[r - 1]);
        std::string token;
        int c = 0;
        while (in >> token) {
            // A tenth token leaves c at 10, which the count check after the loop rejects.
            if (++c > 9) break;
            CellState& cell = out.at(r, c);
            if (token == "#") {
                cell.layer[0] = 1;
                continue;
            }
            int v[6];
            char tail = 0;
            // The trailing %c catches leftover text: "0.0.5.0.0/2" fills 6 fields, "0.0.5.0.0/2x"
            // fills 7 and is refused.
            if (std::sscanf(token.c_str(), "%d.%d.%d.%d.%d/%d%c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &tail) !=
                6) {
                reason = "row " + std::to_string(r) + ": bad cell \"" + token + "\"";
                return false;
            }
            cell.layer[0] = 2;
            for (int k = 0; k < 5; ++k) cell.layer[k + 1] = v[k];
            cell.hasPiece = v[2] != 0;
            cell.style = v[5];
        }
        if (c != 9) {
            reason = "row " + std::to_string(r) + ": 9 cells expected";
            return false;
        }
    }
    return true;
}

}  // namespace scenario
