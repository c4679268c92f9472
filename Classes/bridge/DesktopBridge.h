// The activity played on the desktop: where the bridge's requests go when
// there is no Java VM. A player sees each request as one log line; the host
// configures the extra data and how rewarded videos are answered; scenario
// scripts answer a video at a moment of their choosing.
#pragma once

#include <string>

namespace bridge {

struct DesktopSettings {
    // The text getExtraData answers (the host reads it from --extra-data).
    std::string extraData;
    // Rewarded videos: answered this many seconds of game time after the
    // request, or never (the waiting page then ends by its own time-out).
    bool answerVideos = true;
    float answerSeconds = 2.0f;
    // One log line per request.
    bool logRequests = true;
};

DesktopSettings& desktopSettings();
// Back to the defaults (tests).
void resetDesktopSettings();

// Parses the host's "--video" value: "answer=SECONDS" (0 to 3600) or
// "never". False with a reason otherwise.
bool parseVideoMode(const std::string& text, DesktopSettings& into, std::string& reason);

// Reads the extra data the host was given (--extra-data FILE) into the
// settings. False with a reason when the file cannot be read or is larger
// than any description the activity would hand over (1 MiB).
bool loadExtraDataFile(const std::string& path, DesktopSettings& into, std::string& reason);

// Called by SmsHelper for every request without a Java VM.
void desktopRequest(const std::string& line);
// A rewarded video was requested: schedules the simulated answer.
void desktopVideoRequested(int kind);
// The simulated activity answers the pending video now (scenario
// `video-answer`). False when no video is waiting for an answer.
bool desktopAnswerVideo();
// Drops a scheduled answer (the wait ended without it).
void desktopCancelVideo();

}  // namespace bridge
