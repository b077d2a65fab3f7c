// What the window and the page share, on a simulated real clock: the
// classroom controls as a backend applies them, the hold while frozen, the
// recording, the cursor's blink, the title and when an idle poll wakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/interactive_session.h"
#include "platform/host/presentation.h"
#include "platform/host/program_clock.h"

namespace qm::host {
namespace {

constexpr std::int64_t kS = 1'000'000;
constexpr std::int64_t kMs = 1'000;

// A backend whose real clock moves only when the test (or a save, or a wait
// while frozen) moves it. It owns a session as the window and the page do.
struct SimulatedBackend {
  explicit SimulatedBackend(SessionSetup setup) : session(std::move(setup), Calls()) {
    presentation.Resize(640, 200);
    session.Start();
    paces_frozen.clear();  // the start's own pace is not counted
  }

  BackendCalls Calls() {
    return {
        .real_micros = [this] { return now_us; },
        .pump =
            [this](std::optional<std::int64_t> wait_us, bool) {
              if (!wait_us) return;
              waits.push_back(*wait_us);
              now_us += *wait_us;
              if (while_waiting) while_waiting(*this);
            },
        .frame_ready = [] { return true; },
        .present =
            [this](const Screen& screen) {
              if (auto drawn = presentation.Update(screen, picture.data(), 640)) {
                presented.push_back(*drawn);
              }
              shown_cursor.push_back(screen.cursor.has_value());
            },
        .show_title = [this](const std::string& title) { titles.push_back(title); },
        .pace_notes = [this](int, bool frozen, bool) { paces_frozen.push_back(frozen); },
        .catch_up_notes = [this] { ++notes_caught_up; },
        .tones_seconds_left = [this] { return tones_left_s; },
        .tend_sound = [this] { return sound_care_us; },
        .save_picture =
            [this](std::string_view, const std::tm&, const std::vector<std::uint32_t>& pixels,
                   int w, int h) {
              program_us_at_save.push_back(session.ProgramMicros());
              saved_pixels = pixels;
              saved_w = w;
              saved_h = h;
              now_us += save_cost_us;
              program_us_at_save.push_back(session.ProgramMicros());
              return std::string("saved shot.png");
            },
        .save_recording =
            [this](std::string_view scene, const std::tm&, const std::string& gif) {
              recorded_scene = scene;
              recorded_gif = gif;
              now_us += save_cost_us;
              return std::string(gif.empty() ? "recording not saved" : "saved clip.gif");
            },
        .save_data =
            [this](std::string_view scene, const std::tm&, const std::string& table,
                   const std::string& series) {
              program_us_at_save.push_back(session.ProgramMicros());
              saved_tables.push_back({std::string(scene), table, series});
              now_us += save_cost_us;
              return std::string("saved runs.csv");
            },
        .recording_place = [this] { return recording_place; },
        .copy_link =
            [this](char letter, const std::vector<std::string>& entries) {
              copied.emplace_back(1, letter);
              for (const std::string& e : entries) copied.back() += "," + e;
              return std::string("copied");
            },
        .save_session =
            [this](std::string_view, const std::tm&, const std::string& script) {
              program_us_at_save.push_back(session.ProgramMicros());
              saved_script = script;
              now_us += save_cost_us;
              program_us_at_save.push_back(session.ProgramMicros());
              return std::string("saved keys.txt");
            },
        .link_changed =
            [this](char letter, const std::vector<std::string>& entries) {
              links.emplace_back(1, letter);
              for (const std::string& e : entries) links.back() += "," + e;
            },
    };
  }

  std::int64_t now_us = 0;
  std::int64_t save_cost_us = 0;              // real time a save takes
  double tones_left_s = 0;                    // of the program's clock
  std::optional<std::int64_t> sound_care_us;  // what the sound device asks
  std::vector<std::string> titles;
  std::vector<bool> paces_frozen;  // the clock's state at each change of pace
  std::vector<std::int64_t> program_us_at_save;
  std::vector<std::uint32_t> saved_pixels;
  int saved_w = 0, saved_h = 0;
  std::string recorded_scene;
  std::string recorded_gif;
  std::string recording_place;  // what the check at the start finds
  struct SavedTables {
    std::string scene, table, series;
  };
  std::vector<SavedTables> saved_tables;
  std::vector<std::string> copied;  // "E,60,45": each link handed out
  std::vector<std::string> links;   // each change of the link
  std::string saved_script;
  std::vector<std::int64_t> waits;
  // Runs in each wait, after the clock has moved on.
  std::function<void(SimulatedBackend&)> while_waiting;
  int notes_caught_up = 0;
  Presentation presentation;
  std::vector<std::uint32_t> picture = std::vector<std::uint32_t>(640 * 200);
  std::vector<Presentation::Drawn> presented;
  std::vector<bool> shown_cursor;  // whether each picture shown had the cursor
  InteractiveSession session;
};

TEST(HostSession, ASaveTakesNoneOfTheProgramsTimeWhereTheBackendHoldsTheClock) {
  struct Case {
    bool hold;
    bool frozen;                    // the lesson was paused already
    std::int64_t program_us_after;  // the save starts at program second 1
    std::vector<bool> paces_frozen;
  };
  const Case cases[] = {
      {true, false, 1 * kS, {true, false, false}},
      {false, false, 3 * kS, {false}},
      {true, true, 1 * kS, {true}},  // a pause goes on as it was
      {false, true, 1 * kS, {true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hold ? "held" : "not held") + (c.frozen ? ", paused" : ""));
    SessionSetup setup;
    setup.shown_title = "Quillmere";
    setup.hold_clock_while_saving = c.hold;
    SimulatedBackend b(setup);
    b.now_us = 1 * kS;
    if (c.frozen) {
      b.session.ApplyControl(Control::Freeze);
      b.session.ApplyControl(Control::Mute);
      b.session.ApplyControl(Control::Mute);  // the title says "paused" alone again
      b.paces_frozen.clear();
      b.titles.clear();
      b.notes_caught_up = 0;
    }
    b.save_cost_us = 2 * kS;
    b.session.ApplyControl(Control::Screenshot);
    EXPECT_EQ(b.program_us_at_save, (std::vector<std::int64_t>{1 * kS, c.program_us_after}));
    EXPECT_EQ(b.paces_frozen, c.paces_frozen);
    EXPECT_EQ(b.session.State().Frozen(), c.frozen);
    EXPECT_EQ(b.session.ProgramMicros(), c.program_us_after);
    EXPECT_EQ(b.notes_caught_up, 1);
    EXPECT_EQ(b.saved_w, 1280);
    EXPECT_EQ(b.saved_h, 960);
    EXPECT_EQ(b.saved_pixels.size(), 1280u * 960u);
    // Only the change is shown; the report leaves the title after a while.
    const std::string state = c.frozen ? "Quillmere - paused" : "Quillmere";
    EXPECT_EQ(b.titles, std::vector<std::string>{state + " - saved shot.png"});
    b.now_us += kReportMicros;
    b.session.Refresh();
    b.session.Refresh();
    EXPECT_EQ(b.titles, (std::vector<std::string>{state + " - saved shot.png", state}));
  }
}

TEST(HostSession, ARecordingIsNamedAfterTheSceneItStartedIn) {
  SessionSetup setup;
  setup.options.lesson_letter = [](std::string_view mark) -> char {
    return mark == "Pendulum" ? 'g' : 0;
  };
  setup.hold_clock_while_saving = true;
  SimulatedBackend b(setup);
  b.session.SetScene("Pendulum");
  b.session.ApplyControl(Control::Record);
  EXPECT_TRUE(b.session.Recording());
  EXPECT_TRUE(b.session.State().Recording());
  EXPECT_EQ(b.titles.back(), "Quillmere - recording");
  b.session.SetScene("MainProgram");  // the lesson ended while recording
  b.now_us = 2 * kS;
  b.save_cost_us = 1 * kS;
  b.session.ApplyControl(Control::Record);
  EXPECT_FALSE(b.session.Recording());
  EXPECT_FALSE(b.session.State().Recording());
  EXPECT_EQ(b.recorded_scene, "g");
  EXPECT_EQ(b.recorded_gif.substr(0, 3), "GIF");
  EXPECT_EQ(b.session.ProgramMicros(), 2 * kS) << "the clock stood while the recording was written";
  EXPECT_EQ(b.titles.back(), "Quillmere - saved clip.gif");
}

TEST(HostSession, ARecordingUnderWayIsSavedWhenTheBackendCloses) {
  SimulatedBackend b({});
  b.session.ApplyControl(Control::Record);
  b.now_us = 1 * kS;
  b.session.Finish();
  EXPECT_FALSE(b.session.Recording());
  EXPECT_EQ(b.recorded_gif.substr(0, 3), "GIF");
}

// A recording that cannot go to the pictures folder says so when it
// starts, not when it is over.
TEST(HostSession, ARecordingSaysAtOnceWhereItWillGoIfNotToThePicturesFolder) {
  SimulatedBackend b({});
  b.recording_place = "recording will go to /tmp (cannot save in /p: Permission denied)";
  b.session.ApplyControl(Control::Record);
  EXPECT_EQ(b.titles.back(),
            "Quillmere - recording - recording will go to /tmp (cannot save in /p: Permission "
            "denied)");
  b.session.ApplyControl(Control::Record);
  b.now_us += kReportMicros;  // the last report has gone from the title
  b.recording_place = "";
  b.session.ApplyControl(Control::Record);
  EXPECT_EQ(b.titles.back(), "Quillmere - recording") << "no word when the folder takes it";
}

// Near its size limit a recording stops by itself, whole, and is saved,
// and the title says so.
TEST(HostSession, ARecordingStopsWholeAndIsSavedAtItsSizeLimit) {
  SessionSetup setup;
  setup.recording_limit_bytes = kLargestFrameBytes + (200u << 10);
  SimulatedBackend b(setup);
  b.session.ApplyControl(Control::Record);
  std::uint32_t noise = 12345;
  int shown = 0;
  for (; shown < 100 && b.session.Recording(); ++shown) {
    Plane plane{};
    for (auto& byte : plane) {
      noise = noise * 1103515245u + 12345u;
      byte = static_cast<std::uint8_t>(noise >> 24);
    }
    b.now_us += 100 * kMs;
    b.session.ShowPlane(plane, 2);
  }
  EXPECT_FALSE(b.session.Recording()) << "never stopped";
  EXPECT_GT(shown, 2) << "stopped before it had recorded much";
  EXPECT_LE(b.recorded_gif.size(), setup.recording_limit_bytes);
  EXPECT_GT(b.recorded_gif.size(), 200u << 10);
  ASSERT_GE(b.recorded_gif.size(), 7u);
  EXPECT_EQ(b.recorded_gif.substr(0, 6), "GIF89a");
  EXPECT_EQ(b.recorded_gif.back(), ';') << "the GIF has its end";
  b.session.Refresh();
  EXPECT_EQ(b.titles.back(), "Quillmere - recording stopped at its limit of 1 MiB; saved clip.gif");
}

TEST(HostSession, OnlyThePaperSwitchRedrawsTheWholeScreen) {
  SimulatedBackend b({});
  b.session.Refresh();  // the first picture is drawn whole
  ASSERT_EQ(b.presented.size(), 1u);
  EXPECT_TRUE(b.presented[0].whole);
  EXPECT_FALSE(b.session.PicturePending());
  for (Control c : {Control::Mute, Control::Slower, Control::FullScreen}) {
    b.session.ApplyControl(c);
    EXPECT_FALSE(b.session.PicturePending());
    b.session.Refresh();
    EXPECT_EQ(b.presented.size(), 1u);
  }
  EXPECT_TRUE(b.session.WantsFullScreen());
  b.session.ApplyControl(Control::Record);
  b.session.ApplyControl(Control::Palette);
  EXPECT_TRUE(b.session.PicturePending());
  b.session.Refresh();
  ASSERT_EQ(b.presented.size(), 2u);
  EXPECT_TRUE(b.presented[1].whole);
  EXPECT_EQ(b.picture[0], 0xFFFFFFFFu) << "the paper's background";
  EXPECT_EQ(b.session.Palette(), PaletteKind::Paper);
  EXPECT_EQ(b.titles.back(), "Quillmere - 1/2 speed, recording, paper colours, muted");
}

TEST(HostSession, WhileFrozenTheProgramIsHeldAndItsKeysWait) {
  SessionSetup setup;
  setup.shown_title = "Quillmere";
  SimulatedBackend b(setup);
  std::deque<std::string> keys;
  b.session.Poll(false, Reading::Keys, keys);
  EXPECT_TRUE(b.waits.empty());
  EXPECT_TRUE(keys.empty());

  b.now_us = 1 * kS;
  b.session.ApplyControl(Control::Screenshot);  // reported until 9 s
  b.now_us = 2 * kS;
  b.session.ApplyControl(Control::Freeze);
  const std::int64_t frozen_at = b.session.ProgramMicros();
  int waits = 0;
  b.while_waiting = [&](SimulatedBackend& s) {
    if (++waits == 1) s.session.TypeKey("a");
    if (waits == 3) s.session.ApplyControl(Control::Freeze);
  };
  b.session.Poll(false, Reading::Keys, keys);
  // It wakes when the report leaves the title, then at most every 10 s.
  EXPECT_EQ(b.waits, (std::vector<std::int64_t>{7 * kS, 10 * kS, 10 * kS}));
  EXPECT_EQ(keys, std::deque<std::string>{"a"});
  EXPECT_EQ(b.session.ProgramMicros(), frozen_at);
  EXPECT_EQ(b.titles, (std::vector<std::string>{"Quillmere - saved shot.png",
                                                "Quillmere - paused - saved shot.png",
                                                "Quillmere - paused", "Quillmere"}));
}

TEST(HostSession, KeysHeldWhileFrozenComeBeforeTheKeysTypedAfter) {
  // The key typed in the same batch of events as the resume, and the one
  // typed in the poll after, both come after the keys that waited.
  SimulatedBackend b({});
  std::deque<std::string> keys;
  b.session.ApplyControl(Control::Freeze);
  b.session.TypeKey("1");
  b.session.TypeKey("2");
  b.while_waiting = [](SimulatedBackend& s) {
    s.session.ApplyControl(Control::Freeze);
    s.session.TypeKey("3");
  };
  b.now_us = 1 * kS;
  b.session.Poll(false, Reading::Keys, keys);
  b.session.TypeKey("4");
  b.now_us += 1 * kS;
  b.session.Poll(false, Reading::Keys, keys);
  EXPECT_EQ(keys, (std::deque<std::string>{"1", "2", "3", "4"}));
}

TEST(HostSession, TheEntryCursorBlinksInRealTimeAndStaysLitWhileFrozen) {
  SimulatedBackend b({});
  b.session.ShowEntryCursor(EntryCursor{});
  EXPECT_TRUE(b.session.CursorShown());
  EXPECT_TRUE(b.session.PicturePending());
  b.session.Refresh();
  ASSERT_FALSE(b.shown_cursor.empty());
  EXPECT_TRUE(b.shown_cursor.back());
  struct Step {
    std::int64_t at_us;
    bool lit;
  };
  for (const Step& s : {Step{249 * kMs, true}, Step{250 * kMs, false}, Step{500 * kMs, true},
                        Step{750 * kMs, false}}) {
    const std::size_t pictures = b.shown_cursor.size();
    b.now_us = s.at_us;
    b.session.Refresh();
    EXPECT_EQ(b.session.CursorShown(), s.lit) << s.at_us;
    const bool changed = s.at_us != 249 * kMs;
    EXPECT_EQ(b.shown_cursor.size(), pictures + (changed ? 1 : 0))
        << "a new picture only on a change";
    EXPECT_EQ(b.shown_cursor.back(), s.lit) << s.at_us;
  }
  b.session.ApplyControl(Control::Freeze);
  EXPECT_TRUE(b.session.CursorShown());
  b.now_us = 1000 * kMs + 250 * kMs;
  b.session.Refresh();
  EXPECT_TRUE(b.session.CursorShown());
  b.session.ShowEntryCursor(std::nullopt);
  EXPECT_FALSE(b.session.CursorShown());
}

TEST(HostSession, ASavedPictureHoldsTheScreenWithoutTheEntryCursor) {
  // A worksheet's picture is the lesson's own screen: the same moment makes
  // the same picture whether the blinking cursor was lit or not.
  SimulatedBackend b({});
  Plane plane{};
  b.session.ShowPlane(plane, 2);
  b.session.ShowEntryCursor(EntryCursor{1, 1, true});
  ASSERT_TRUE(b.session.CursorShown());
  b.session.Refresh();
  EXPECT_TRUE(std::any_of(b.picture.begin(), b.picture.end(), [](std::uint32_t p) {
    return p != 0xFF000000u;
  })) << "the window shows the lit cursor";
  b.session.ApplyControl(Control::Screenshot);
  ASSERT_EQ(b.saved_pixels.size(), 1280u * 960u);
  for (std::uint32_t p : b.saved_pixels) ASSERT_EQ(p, 0xFF000000u);
}

TEST(HostSession, AnIdlePollWakesAtTheFirstThingDue) {
  // From midnight the steps fall at 0, 54 925, 109 851, ... microseconds.
  SimulatedBackend b({});  // the clock started at midnight
  const std::int64_t to_step = *RealMicrosToNextStep(b.session.State().Clock(), 0, 240 * kMs);
  ASSERT_GT(to_step, 10 * kMs);
  EXPECT_EQ(b.session.MicrosToWake(240 * kMs), to_step);
  // The notes end first: their time left, rounded up to a microsecond and
  // stretched with the program's clock.
  b.tones_left_s = 1.0 / 1024;  // 976.5625 us
  EXPECT_EQ(b.session.MicrosToWake(240 * kMs), 977) << "the notes end";
  b.tones_left_s = 1.0;
  EXPECT_EQ(b.session.MicrosToWake(240 * kMs), to_step);
  b.tones_left_s = 0;
  b.session.ShowEntryCursor(EntryCursor{});
  EXPECT_EQ(b.session.MicrosToWake(240 * kMs), 10 * kMs) << "the cursor blinks";
  b.session.ShowEntryCursor(std::nullopt);

  // Frozen, the clock never steps and the notes never end: a second at
  // most, or the title's change.
  b.session.ApplyControl(Control::Freeze);
  b.tones_left_s = 1.0 / 1024;
  EXPECT_EQ(b.session.MicrosToWake(240 * kMs), 1 * kS);
  b.session.ApplyControl(Control::Screenshot);  // at real time 0, reported until 8 s
  EXPECT_EQ(b.session.MicrosToWake(7500 * kMs), 500 * kMs);
}

// A menu or a key prompt reads only the keyboard: the clock's steps are
// nothing to it, and an idle poll sleeps until a key (a second at most).
// Once the program reads the clock again it wakes at every step.
TEST(HostSession, AProgramReadingOnlyKeysSleepsPastTheClocksSteps) {
  struct Case {
    std::vector<Reading> readings;  // since the last change, the last one sleeping
    bool wakes_at_step;
  };
  const Case cases[] = {
      {{Reading::Keys, Reading::Keys}, false},
      {{Reading::Clock, Reading::Clock}, true},
      {{Reading::Keys, Reading::Clock, Reading::Keys}, true},  // a wait for a key or a time
      {{Reading::Tones, Reading::Tones}, true},
  };
  for (const Case& c : cases) {
    SimulatedBackend b({});
    std::deque<std::string> keys;
    b.now_us = 240 * kMs;
    const std::int64_t to_step = *RealMicrosToNextStep(b.session.State().Clock(), 0, b.now_us);
    b.session.Poll(false, c.readings[0], keys);  // something happened just before
    for (std::size_t i = 1; i < c.readings.size(); ++i) b.session.Poll(true, c.readings[i], keys);
    EXPECT_EQ(b.waits, std::vector<std::int64_t>{c.wakes_at_step ? to_step : 1 * kS})
        << c.readings.size() << " readings, the last " << static_cast<int>(c.readings.back());
  }
}

// A frame of a recording held back by the frame interval is due at its
// time: an idle poll wakes for it, on the program's clock.
TEST(HostSession, ARecordingsHeldBackFrameWakesTheIdlePoll) {
  SimulatedBackend b({});
  b.now_us = 1000 * kMs;
  b.session.ApplyControl(Control::Record);
  Plane plane{};
  plane[0] = 0x80;
  b.session.ShowPlane(plane, 2);  // too soon after the recording's first frame: held back
  const std::int64_t to_step = *RealMicrosToNextStep(b.session.State().Clock(), 0, b.now_us);
  ASSERT_GT(to_step, kMinFrameMicros);
  EXPECT_EQ(b.session.MicrosToWake(b.now_us), kMinFrameMicros);
  EXPECT_EQ(b.session.MicrosToWake(b.now_us + 5 * kMs), kMinFrameMicros - 5 * kMs);
  b.session.ApplyControl(Control::Slower);  // the program's clock at half speed
  EXPECT_EQ(b.session.MicrosToWake(b.now_us), 2 * kMinFrameMicros);
  b.session.ApplyControl(Control::Freeze);  // the recording's clock stands still
  EXPECT_EQ(b.session.MicrosToWake(b.now_us), 1 * kS);
}

TEST(HostSession, TheSoundDevicesCareWakesTheIdlePoll) {
  SimulatedBackend b({});
  std::deque<std::string> keys;
  b.sound_care_us = 300 * kMs;
  b.session.Poll(false, Reading::Keys, keys);
  b.session.Poll(true, Reading::Keys, keys);
  EXPECT_EQ(b.waits, std::vector<std::int64_t>{300 * kMs});
}

// A hidden page freezes the program where it stands and says so; shown
// again it goes on. A freeze of the person's own outlasts the hiding.
TEST(HostSession, AHiddenPageFreezesTheProgramUntilShown) {
  SimulatedBackend b({});
  b.now_us = 2 * kS;
  b.session.SetHidden(true);
  EXPECT_TRUE(b.session.State().Frozen());
  EXPECT_EQ(b.titles.back(), "Quillmere - paused while hidden");
  const std::int64_t held_at = b.session.ProgramMicros();
  b.now_us = 60 * kS;
  EXPECT_EQ(b.session.ProgramMicros(), held_at) << "no time of the program passes";
  b.session.SetHidden(false);
  EXPECT_FALSE(b.session.State().Frozen());
  EXPECT_EQ(b.titles.back(), "Quillmere");
  b.now_us = 61 * kS;
  EXPECT_EQ(b.session.ProgramMicros(), held_at + 1 * kS) << "it goes on where it stood";

  b.session.ApplyControl(Control::Freeze);  // the person's freeze
  b.session.SetHidden(true);
  EXPECT_EQ(b.titles.back(), "Quillmere - paused");
  b.session.SetHidden(false);
  EXPECT_TRUE(b.session.State().Frozen());
  EXPECT_EQ(b.titles.back(), "Quillmere - paused");
}

TEST(HostSession, SlowedNotesTakeLongerToEnd) {
  SimulatedBackend b({});
  b.tones_left_s = 1.0 / 1024;  // 976.5625 us of the program's clock
  b.session.ApplyControl(Control::Slower);
  EXPECT_EQ(b.session.MicrosToWake(0), 1954);  // 1953.125, rounded up
}

TEST(HostSession, AnIdlePollSleepsOnlyWhenItWouldShowTheProgramNothingNew) {
  SimulatedBackend b({});
  std::deque<std::string> keys;
  b.now_us = 240 * kMs;
  const std::int64_t to_step = *RealMicrosToNextStep(b.session.State().Clock(), 0, 240 * kMs);
  b.session.Poll(true, Reading::Clock, keys);  // the first look at this step
  EXPECT_TRUE(b.waits.empty());
  b.session.Poll(true, Reading::Clock, keys);  // the same step again: sleep to the next
  EXPECT_EQ(b.waits, std::vector<std::int64_t>{to_step});
  EXPECT_EQ(b.now_us, 240 * kMs + to_step);
  // A key in the sleep wakes it at once, and the program gets it.
  b.waits.clear();
  b.while_waiting = [](SimulatedBackend& s) { s.session.TypeKey("k"); };
  b.session.Poll(true, Reading::Clock, keys);
  EXPECT_EQ(b.waits.size(), 1u);
  EXPECT_EQ(keys, std::deque<std::string>{"k"});
}

TEST(HostSession, ABusyPollLooksForEventsAtMostOnceAMillisecond) {
  SessionSetup setup;
  setup.busy_turn_us = 12 * kMs;
  SimulatedBackend b(setup);
  std::deque<std::string> keys;
  b.session.TypeKey("x");  // waits in the session until a poll looks
  struct Step {
    std::int64_t at_us;
    std::size_t keys;   // the program has this many after the poll
    std::size_t turns;  // the page was given a turn this many times
  };
  const Step steps[] = {
      {0, 1, 0},         // the first poll looks
      {500, 1, 0},       // too soon to look again: "y" waits
      {12 * kMs, 2, 1},  // a busy stretch hands the page a turn
  };
  for (const Step& s : steps) {
    if (s.at_us == 500) b.session.TypeKey("y");
    b.now_us = s.at_us;
    b.session.Poll(false, Reading::Clock, keys);
    EXPECT_EQ(keys.size(), s.keys) << s.at_us;
    EXPECT_EQ(b.waits.size(), s.turns) << s.at_us;
  }
  EXPECT_EQ(b.waits, std::vector<std::int64_t>{0});
}

// Ctrl+S hands the backend the run table of the whole session and the
// series of the latest run, as the lessons published them, with the
// program's clock held while they are written.
TEST(HostSession, SaveDataHandsOverTheTablesAsPublished) {
  SessionSetup setup;
  setup.shown_title = "Quillmere";
  setup.hold_clock_while_saving = true;
  setup.options.lesson_letter = [](std::string_view mark) {
    return mark == "LessonBeats" ? 'T' : 0;
  };
  SimulatedBackend b(setup);
  auto publish = [&](Publication::Kind kind, std::vector<std::string_view> names,
                     std::vector<float> values) {
    Publication p;
    p.kind = kind;
    p.lesson = 'T';
    p.names = names;
    p.values = values;
    b.session.Publish(p);
  };
  b.session.SetScene("LessonBeats");
  publish(Publication::Kind::Run, {}, {});
  publish(Publication::Kind::Entry, {"N1/Hz"}, {800});
  publish(Publication::Kind::Series, {"T/sample", "X1/px"}, {});
  publish(Publication::Kind::Step, {}, {0, 20});
  b.now_us = 2 * kS;
  b.save_cost_us = kS;
  const KeyEvent ctrl_s{.name = KeyName::Letter, .letter = 's', .mods = {.ctrl = true}};
  b.session.KeyDown(ctrl_s);
  ASSERT_EQ(b.saved_tables.size(), 1u);
  EXPECT_EQ(b.saved_tables[0].scene, "T");
  EXPECT_EQ(b.saved_tables[0].table, "lesson,run,N1/Hz\r\nT,1,800\r\n");
  EXPECT_EQ(b.saved_tables[0].series, "T/sample,X1/px\r\n0,20\r\n");
  EXPECT_EQ(b.session.ProgramMicros(), 2 * kS) << "the save took none of the program's time";
  EXPECT_EQ(b.titles.back(), "Quillmere - saved runs.csv");
  // Held down, the key saves once; the program never sees it.
  std::deque<std::string> keys;
  b.session.KeyDown(
      {.name = KeyName::Letter, .letter = 's', .mods = {.ctrl = true}, .repeat = true});
  b.session.Poll(false, Reading::Keys, keys);
  EXPECT_EQ(b.saved_tables.size(), 1u);
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace qm::host

namespace qm::host {
namespace {

// The program's clock step now, as the program reads it.
std::uint32_t Step(const SimulatedBackend& b) { return b.session.ClockTicks(); }

TEST(HostSessionStep, WhileFrozenOneStepMovesTheClockToTheNextStepAndHoldsOnceTheProgramWaits) {
  SimulatedBackend b({});
  std::deque<std::string> keys;
  b.now_us = 1 * kS + 20 * kMs;  // inside a step
  b.session.ApplyControl(Control::Freeze);
  const std::uint32_t frozen = Step(b);
  const std::int64_t frozen_us = b.session.ProgramMicros();
  // While running a step does nothing; frozen, the first asks for one.
  int waits = 0;
  b.while_waiting = [&](SimulatedBackend& s) {
    if (++waits == 1) {
      s.session.ApplyControl(Control::Step);
      s.session.ApplyControl(Control::Step);  // not heaped on the first
    }
  };
  b.session.Poll(true, Reading::Clock, keys);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(Step(b), frozen + 1);
  // The first moment of that step: a microsecond less is the step before.
  const std::int64_t stepped_us = b.session.ProgramMicros();
  EXPECT_GT(stepped_us, frozen_us);
  EXPECT_TRUE(b.session.State().Frozen());
  // The program works on the step: busy polls are not held; time stands.
  b.now_us += 5 * kS;
  b.session.Poll(false, Reading::Clock, keys);
  b.session.Poll(false, Reading::Keys, keys);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(b.session.ProgramMicros(), stepped_us);
  // Once it waits (an idle poll) it is held again; a key typed meanwhile
  // waits for the resume.
  b.while_waiting = [&](SimulatedBackend& s) {
    if (++waits == 2) s.session.TypeKey("x");
    if (waits == 3) s.session.ApplyControl(Control::Freeze);
  };
  b.session.Poll(true, Reading::Clock, keys);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(keys, std::deque<std::string>{"x"});
  EXPECT_EQ(b.session.ProgramMicros(), stepped_us);
  // Not frozen, a step asks for nothing.
  b.session.ApplyControl(Control::Step);
  b.now_us += 1 * kS;
  EXPECT_EQ(b.session.ProgramMicros(), stepped_us + 1 * kS);
}

TEST(HostSessionStep, HeldTheStepKeyRepeatsAndTheOtherControlsDoNot) {
  for (const char letter : {'o', 'p', 'g', 'r', 'l', 'k'}) {
    KeyEvent e{KeyName::Letter, letter, {.ctrl = true}, true};
    EXPECT_EQ(TranslateKeyDown(e).control.has_value(), letter == 'o') << letter;
  }
}

TEST(HostSessionLink, TheLinkHoldsTheEntriesTheLessonTookAndCopiesThem) {
  SessionSetup setup;
  setup.options.lesson_letter = [](std::string_view mark) {
    return mark == "LessonObliqueThrow" ? 'E' : '\0';
  };
  SimulatedBackend b(setup);
  b.session.ApplyControl(Control::CopyLink);
  b.session.SetScene("LessonObliqueThrow");
  b.session.NumberEntered("60");
  b.session.NumberEntered("99");
  b.session.Bell();  // the lesson's input error: 99 is not part of the run
  b.session.ShowEntryCursor(EntryCursor{2, 8, false});
  b.session.NumberEntered("45");
  b.session.ShowEntryCursor(EntryCursor{3, 8, false});
  b.session.Bell();  // a bell at a later prompt refuses nothing taken
  b.session.ApplyControl(Control::CopyLink);
  b.session.SetScene("MainProgram");  // the menu keeps the last lesson's link
  b.session.ApplyControl(Control::CopyLink);
  b.session.SetScene("LessonObliqueThrow");  // a new run starts afresh
  b.session.ApplyControl(Control::CopyLink);
  EXPECT_EQ(b.copied, (std::vector<std::string>{std::string(1, '\0'), "E,60,45", "E,60,45", "E"}));
  EXPECT_EQ(b.links, (std::vector<std::string>{"E", "E,60", "E,60,99", "E,60", "E,60,45", "E"}));
  EXPECT_EQ(b.titles.back().find("copied") != std::string::npos, true) << b.titles.back();
}

TEST(HostSessionKeys, ASavedSessionHoldsEveryKeyAtTheStepItWasReadAndTakesNoneOfTheClock) {
  SessionSetup setup;
  setup.start_tod_us = 10LL * 3600 * kS;  // in the step that began at 09:59:59.981
  setup.hold_clock_while_saving = true;
  SimulatedBackend b(setup);
  std::deque<std::string> keys;
  b.session.TypeKey("a");
  b.session.Poll(false, Reading::Keys, keys);  // "a" handed over at step 0
  keys.clear();                                // and read
  b.now_us = 1 * kS;
  b.session.TypeKey("{");
  b.session.Poll(false, Reading::Keys, keys);  // "a" noted as read at step 0
  b.now_us = 2 * kS;
  b.session.Poll(false, Reading::Keys, keys);  // "{" not read yet
  keys.clear();
  b.now_us = 3 * kS;
  b.save_cost_us = 1 * kS;
  b.while_waiting = [](SimulatedBackend& s) { s.session.ApplyControl(Control::SaveSession); };
  b.session.Poll(true, Reading::Keys, keys);  // saved while the program waits
  // "a" was read at the start's step, "{" after the poll at 2 s; the end
  // runs to the step after the one shown at the save.
  auto steps = [&](std::int64_t us) { return StepCountAt(setup.start_tod_us + us); };
  ASSERT_EQ(b.program_us_at_save.size(), 2u);
  const std::int64_t saved_at = b.program_us_at_save[0];  // in the poll's wait
  EXPECT_EQ(b.program_us_at_save[1], saved_at);           // the save took none of it
  EXPECT_EQ(b.saved_script, "{clock 09:59:59.981}\n{wait 0t}a{wait " +
                                std::to_string(steps(2 * kS) - steps(0)) + "t}{{{wait " +
                                std::to_string(steps(saved_at) + 1 - steps(2 * kS)) + "t}\n");
  EXPECT_EQ(b.titles.back(), "Quillmere - saved keys.txt");
}

TEST(HostSessionKeys, APreparedStartTypesOnlyWhereTheProgramTakesItAndNotWhileFrozen) {
  SessionSetup setup;
  setup.options.prepared = PreparedStart{'I', "LessonPendulum", true, {"250"}};
  SimulatedBackend b(setup);
  std::deque<std::string> keys;
  b.session.SetScene("TitleSequence");
  b.session.ApplyControl(Control::Freeze);
  b.while_waiting = [](SimulatedBackend& s) { s.session.ApplyControl(Control::Freeze); };
  b.now_us = 1 * kS;
  b.session.Poll(true, Reading::Clock, keys);  // released from the freeze: types now
  EXPECT_EQ(keys, std::deque<std::string>{" "});
  b.while_waiting = nullptr;
  b.session.SetScene("MainProgram");
  b.session.Poll(false, Reading::Keys, keys);  // the title's key is still unread
  EXPECT_EQ(keys, std::deque<std::string>{" "});
  keys.clear();                                // read: the title ends
  b.session.Poll(false, Reading::Keys, keys);  // the menu's first look finds nothing
  EXPECT_TRUE(keys.empty());
  b.session.Poll(false, Reading::Clock, keys);  // a look at the clock types nothing
  EXPECT_TRUE(keys.empty());
  b.session.Poll(false, Reading::Keys, keys);
  EXPECT_EQ(keys, std::deque<std::string>{"I"});
}

}  // namespace
}  // namespace qm::host
