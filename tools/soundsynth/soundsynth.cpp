// soundsynth SOURCE OUTDIR
// Synthesises every sound of a sound source (see content/sound/music.txt):
// "effect" lines go to OUTDIR/sounds/, "music" lines to OUTDIR/music/.
// Tones, chirps, filtered noise bursts, chords and small looping tunes,
// encoded with libvorbis. The output is the same on every build.
#include <vorbis/vorbisenc.h>

#include <sys/stat.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Source.h"

namespace {

// Mono sample rate shared by the generators and both file writers; a mismatch would shift every
// pitch.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Attack/decay envelope that keeps clicks out of short effects.
double envelope(double t, double dur) {
    // The rise takes 10 ms, or a tenth of the duration for sounds under 0.1 s: a 0.05 s effect
    // rises in 5 ms.
    const double attack = std::min(0.01, dur * 0.1);
    if (t < attack) return t / attack;
    // The exponential alone would still stand at 5 percent or more when the sound stops; the
    // linear factor brings it down to zero.
    return std::exp(-3.0 * (t - attack) / dur) * std::max(0.0, 1.0 - (t - attack) / (dur - attack + 1e-9));
}

std::vector<float> tone(double freq, double dur) {
    std::vector<float> out(static_cast<size_t>(dur * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        out[i] = static_cast<float>(0.5 * envelope(t, dur) *
                                    (std::sin(2 * kPi * freq * t) + 0.25 * std::sin(4 * kPi * freq * t)));
    }
    return out;
}

std::vector<float> chirp(double from, double to, double dur) {
    std::vector<float> out(static_cast<size_t>(dur * kRate));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Sweeps by equal ratios, not equal steps in hertz: 440 to 880 passes about 622 at half
        // time.
        const double f = from * std::pow(to / from, t / dur);
        // Phase is summed sample by sample because the frequency keeps changing; sin(2 * pi * f *
        // t) would sweep at the wrong rate.
        phase += 2 * kPi * f / kRate;
        out[i] = static_cast<float>(0.5 * envelope(t, dur) * std::sin(phase));
    }
    return out;
}

std::vector<float> noise(double cutoff, double dur) {
    std::vector<float> out(static_cast<size_t>(dur * kRate));
    // The fixed seed makes each noise burst repeat exactly. It must not be zero, since the
    // xorshift steps below would then yield only zeros.
    uint32_t seed = 0x2545F491u;
    // Share of the previous output kept per sample: a 1000 Hz cutoff gives about 0.75, and a lower
    // cutoff moves it closer to 1.
    const double a = std::exp(-2 * kPi * cutoff / kRate);
    double y = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        const double white = (seed / 4294967295.0) * 2 - 1;
        y = (1 - a) * white + a * y;  // one-pole low-pass: a softer burst
        const double t = static_cast<double>(i) / kRate;
        // The gain makes up for level lost in the filter. It can push a sample past 1, which both
        // file writers clip.
        out[i] = static_cast<float>(1.6 * envelope(t, dur) * y);
    }
    return out;
}

std::vector<float> chord(double root, double dur) {
    std::vector<float> out(static_cast<size_t>(dur * kRate), 0.f);
    // Root, major third and fifth as pure ratios: a root of 440 sounds with 550 and 660.
    const double ratios[3] = {1.0, 1.25, 1.5};
    for (int k = 0; k < 3; ++k) {
        const double start = 0.05 * k;  // a quick arpeggio into the chord
        // A voice whose start lies beyond the end of a very short sound is simply skipped. The
        // others get an envelope over their remaining time, so all voices fade out together.
        for (size_t i = static_cast<size_t>(start * kRate); i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate - start;
            out[i] += static_cast<float>(0.22 * envelope(t, dur - start) * std::sin(2 * kPi * root * ratios[k] * t));
        }
    }
    return out;
}

// An unrecognised style plays the default pattern. The pattern repeats until dur is filled, and
// the last note is cut off where the buffer ends.
std::vector<float> tune(const std::string& style, double dur) {
    // Scale degrees in semitones from the root; each style is a short pattern.
    std::vector<int> pattern = {0, 4, 7, 12, 7, 4, 2, 5, 9, 5, 2, 7};
    double root = 262, step = 0.25;
    if (style == "minor") {
        pattern = {0, 3, 7, 3, 0, 3, 8, 3, -2, 2, 7, 2};
        root = 196;
        step = 0.3;
    } else if (style == "fast") {
        pattern = {0, 7, 12, 7, 3, 10, 15, 10};
        root = 294;
        step = 0.125;
    } else if (style == "major2") {
        pattern = {0, 4, 7, 4, 5, 9, 12, 9, 7, 11, 14, 11, 12, 7, 4, 7};
        root = 330;
        step = 0.2;
    } else if (style == "major3") {
        pattern = {0, 2, 4, 7, 9, 7, 4, 2};
        root = 220;
        step = 0.35;
    }
    std::vector<float> out(static_cast<size_t>(dur * kRate), 0.f);
    const size_t noteLen = static_cast<size_t>(step * kRate);
    for (size_t n = 0; n * noteLen < out.size(); ++n) {
        // Twelve semitones double the frequency: with root 262, degree 12 gives 524 and degree 7
        // about 393.
        const double f = root * std::pow(2.0, pattern[n % pattern.size()] / 12.0);
        // The integer division holds the bass for four steps, so n = 4 to 7 all use the degree at
        // index 4, one octave below the melody's range.
        const double bass = root / 2 * std::pow(2.0, pattern[(n / 4 * 4) % pattern.size()] / 12.0);
        for (size_t i = 0; i < noteLen && n * noteLen + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The melody note fades to about 2 percent by the end of its step, while the bass term
            // carries no decay.
            const double e = std::exp(-4 * t / step);
            out[n * noteLen + i] +=
                static_cast<float>(0.3 * e * std::sin(2 * kPi * f * t) + 0.12 * std::sin(2 * kPi * bass * t));
        }
    }
    return out;
}

// A ".wav" name gets plain 16-bit mono PCM in a RIFF file, the format such a
// name promises to any player.
bool writeWav(const std::vector<float>& pcm, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "soundsynth: cannot write %s\n", path.c_str());
        return false;
    }
    // Values go out byte by byte, lowest first, because RIFF is little-endian whatever the host
    // is.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) std::fputc((v >> (8 * i)) & 0xFF, f);
    };
    auto u16 = [&](uint16_t v) {
        std::fputc(v & 0xFF, f);
        std::fputc(v >> 8, f);
    };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 gives 36, plus the
    // samples.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // Format chunk: 16 bytes long, PCM, one channel, sample rate, bytes per second, bytes per
    // frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (float v : pcm) {
        // Clipping has to come before the 16-bit cast, or a loud noise sample would wrap round to
        // the opposite sign.
        const float c = v < -1.f ? -1.f : v > 1.f ? 1.f : v;
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.f))));
    }
    // Buffered data may reach the disk only at this point, so a failed close counts as a failed
    // write.
    return std::fclose(f) == 0;
}

// The file name picks the format: an exact ".wav" ending gives PCM, anything else Ogg Vorbis.
bool encode(const std::vector<float>& pcm, const std::string& path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0) return writeWav(pcm, path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "soundsynth: cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.3f) != 0) {
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "tilegame soundsynth");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x7117E);  // fixed serial: identical files on every build
    ogg_packet header, headerComm, headerCode;
    // A decoder needs these three header packets, in this order, before any audio.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComm);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    // Flushing forces the headers onto pages of their own, since Vorbis audio has to begin on a
    // fresh page.
    while (ogg_stream_flush(&os, &og)) {
        std::fwrite(og.header, 1, og.header_len, f);
        std::fwrite(og.body, 1, og.body_len, f);
    }
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // Feeds up to 1024 samples a round. For 4410 samples that is four full chunks, one of 314,
        // then a chunk of 0.
        const size_t chunk = std::min<size_t>(1024, pcm.size() - pos);
        if (chunk == 0) {
            // Submitting zero samples tells the encoder that the input has ended, so it can drain
            // and mark the last packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i) buffer[0][i] = std::max(-1.f, std::min(1.f, pcm[pos + i]));
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
        // The encoder releases blocks at its own pace, so one chunk may yield none or several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here, as the bitrate manager hands them out through
            // vorbis_bitrate_flushpacket below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    std::fwrite(og.header, 1, og.header_len, f);
                    std::fwrite(og.body, 1, og.body_len, f);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // If the final drain brought no end-of-stream page, write what is left and stop; otherwise
        // the loop would go on submitting zero samples.
        if (chunk == 0 && !eos) {
            while (ogg_stream_flush(&os, &og)) {
                std::fwrite(og.header, 1, og.header_len, f);
                std::fwrite(og.body, 1, og.body_len, f);
            }
            eos = true;
        }
    }
    // The block and the encoder state go before vi, which the encoder state still refers to.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    const bool ok = std::fclose(f) == 0;
    return ok;
}

}  // namespace

// Exit status is 2 for wrong usage, 1 when loading, a source line or a write failed, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(
            "usage: soundsynth SOURCE OUTDIR\nsoundsynth: synthesizes the sounds listed in SOURCE "
            "(content/sound/music.txt) into OUTDIR.\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundsynth SOURCE OUTDIR\n");
        return 2;
    }
    contentc::Diagnostics diag;
    auto src = contentc::Source::load(argv[1], diag);
    const std::string out = argv[2];
    // Results are ignored because the directories may already exist; if one could not be made,
    // opening the sound files in it fails later.
    mkdir(out.c_str(), 0755);
    mkdir((out + "/sounds").c_str(), 0755);
    mkdir((out + "/music").c_str(), 0755);
    bool ok = src != nullptr;
    if (src) {
        // A bad line gets an error and is skipped, so the remaining sounds are still made and one
        // run can report several mistakes.
        for (const contentc::Line& line : src->lines()) {
            const std::string& cmd = line.words[0].value;
            if (cmd != "effect" && cmd != "music") {
                src->error(line, "expected effect or music");
                continue;
            }
            if (line.words.size() < 2 || !line.words[1].quoted) {
                src->error(line, "a sound needs a quoted file name");
                continue;
            }
            contentc::Options o(*src, line, 2, {"kind", "freq", "to", "dur", "style"});
            // An absent or empty option takes the fallback. atof turns text that is not a number
            // into 0, which the range check below rejects for dur and freq.
            auto real = [&](const char* key, double fallback) {
                const std::string v = o.text(key, "");
                return v.empty() ? fallback : std::atof(v.c_str());
            };
            const std::string kind = o.text("kind", "tone");
            const double dur = real("dur", 0.2), freq = real("freq", 440);
            // The upper limit keeps a sound to 60 * 22050 = 1323000 samples, and chirp divides by
            // freq.
            if (dur <= 0 || dur > 60 || freq <= 0) {
                src->error(line, "dur must be 0..60 s and freq above 0");
                continue;
            }
            std::vector<float> pcm;
            // The meaning of freq depends on the kind: pitch for a tone, start for a chirp, filter
            // cutoff for noise, root for a chord. A tune ignores it and takes its root from the
            // style. A chirp without "to" rises one octave.
            if (kind == "tone") pcm = tone(freq, dur);
            else if (kind == "chirp") pcm = chirp(freq, real("to", freq * 2), dur);
            else if (kind == "noise") pcm = noise(freq, dur);
            else if (kind == "chord") pcm = chord(freq, dur);
            else if (kind == "tune") pcm = tune(o.text("style", "major"), dur);
            else {
                src->error(line, "unknown kind '" + kind + "'");
                continue;
            }
            const std::string dir = cmd == "effect" ? "/sounds/" : "/music/";
            // encode stands first so that an earlier failure does not short-circuit it and leave
            // later sounds unwritten.
            ok = encode(pcm, out + dir + line.words[1].value) && ok;
        }
    }
    for (const std::string& m : diag.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    return ok && !diag.failed() ? 0 : 1;
}
