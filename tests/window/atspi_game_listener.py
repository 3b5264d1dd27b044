"""Plays two games of the running window by keyboard, as a screen reader
user would, and checks what the screen reader heard.

It listens on the accessibility bus for announcements (object:announcement
from Qt 6.8 on; before, an object of role notification that shows with the
text as its name) and for focus changes, and answers each question from the
two numbers that its announcement spoke: mostly with the key 1 or 2 of the
bigger one; in the first game question 3 with the other key, question 5 by
Tab to the right answer and Space, question 7 by Space on the left answer.
From the end of the first game it goes to the start button with Tab; the
second game is answered right throughout. Then it checks:
  - the announcements, in order and nothing else: for each question its
    number, then both numbers as the answer buttons show them; its verdict
    (まる, ばつ; assertive where politeness is carried); at each end the score
    line, or the praise with the time in minutes and seconds that the game
    took;
  - the focus: on the start button at first, on the left answer button
    whenever a question waits for its answer (after question 5's Tab too);
  - nothing that the stopwatch shows is ever spoken or focused;
  - the desktop lists the program once, with its window.

Usage: atspi_game_listener.py --qt-version X.Y.Z --ready FILE [--log FILE]
It writes FILE once its listeners are registered; the caller starts the
program then, and gives the window the X input focus. Keys go through
xdotool to the window that holds the input focus. Exit status 0 when every
check holds, 1 otherwise, with the transcript of what arrived.
"""

import argparse
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

GAMES = 2
QUESTIONS = 10
# How the first game's questions are answered where not by the bigger's key.
FIRST_GAME_PLAN = {3: "other key", 5: "tab and space", 7: "space"}
KEY_DELAY_MS = 250              # after the question's announcement, and between keys
STEP_TIMEOUT_S = 15             # the answer limit (10 s) and the pause, with room
START_FOCUS_TIMEOUT_S = 30      # the program's start-up under a fresh bus
SETTLE_MS = 1500                # trailing events after the last game
TIME_TOLERANCE_S = 2            # the spoken time against the one measured here
MAX_TABS = 25
LIVE_ASSERTIVE = 2              # ATSPI_LIVE_ASSERTIVE, which the typelib lacks

START_CAPTION = "スタート"
RIGHT, WRONG = "まる", "ばつ"
VERDICTS = (RIGHT, WRONG, "じかん ぎれ")
PERFECT_PREFIX = "１００てん　おめでとう！"
SCORE_PREFIX = "ざんねん "
QUESTION_RE = re.compile(r"^（ (\d+) ） (.+) と (.+)$")
SCORE_RE = re.compile(r"^ざんねん +(\d+)てん")
SPOKEN_TIME_RE = re.compile(r"^\s*(?:(\d+)ぷん\s*)?(\d+)びょう")
STOPWATCH_RE = re.compile(r"\d+\s*[:：]\s*\d\d")
FULL_WIDTH = str.maketrans("０１２３４５６７８９", "0123456789")


def number_of(caption):
    """The value of an answer button's caption ("１２", "　９")."""
    digits = (caption or "").replace("\u3000", "").strip().translate(FULL_WIDTH)
    return int(digits) if digits.isdigit() else None


def safe(call, default=""):
    """A call into the program, which may have gone meanwhile."""
    try:
        return call()
    except GLib.Error:
        return default


def once(call, *args):
    """A GLib timeout callback that runs call(*args) one time."""
    def run():
        call(*args)
        return False
    return run


class Transcript:
    def __init__(self, log_path):
        self.t0 = time.monotonic()
        self.entries = []
        self.log = open(log_path, "w", encoding="utf-8") if log_path else None

    def add(self, kind, **fields):
        entry = dict(kind=kind, t=time.monotonic() - self.t0, **fields)
        self.entries.append(entry)
        if self.log:
            self.log.write(self.line(entry) + "\n")
            self.log.flush()
        return entry

    def of(self, kind):
        return [e for e in self.entries if e["kind"] == kind]

    @staticmethod
    def line(e):
        extra = " ".join(f"{k}={e[k]!r}" for k in ("text", "role", "detail1", "left", "right", "note")
                         if e.get(k) is not None)
        return f"{e['t']:8.3f}  {e['kind']:<12} {extra}"

    def dump(self):
        print("--- what arrived on the accessibility bus, and what was pressed:")
        for e in self.entries:
            print(self.line(e))
        print("---")


class Question:
    """One question as it was played: what was said, picked and focused."""

    def __init__(self, game, number, left, right, how):
        self.game, self.number = game, number
        self.left, self.right = left, right
        self.how = how
        self.picked = None              # "left" or "right", once a key went
        self.focus_at_answer = None     # (path, name) of the focus then

    def expected_verdict(self):
        if self.picked is None or self.left is None or self.right is None:
            return None
        mine, other = (self.left, self.right) if self.picked == "left" else (self.right, self.left)
        return RIGHT if mine > other else WRONG


class Player:
    """Plays from the events as they come; the checks come afterwards."""

    def __init__(self, transcript, loop, channel):
        self.tr = transcript
        self.loop = loop
        self.channel = channel          # "announcement" or "notification"
        self.game = 0                   # 0 before the first game
        self.phase = "await-start-focus"
        self.deadline = time.monotonic() + START_FOCUS_TIMEOUT_S
        self.waiting_for = "the focus on the start button"
        self.failure = None
        self.app = None
        self.answer_buttons = None      # (left, right), found at the first question
        self.focus = (None, None)       # the locus of focus: path, name
        self.questions = {}             # (game, number) -> Question
        self.game_starts = {}           # game -> time of its Space
        self.tabs = 0

    # --- what arrives

    def on_event(self, event):
        try:
            self.handle(event)
        except Exception as error:  # a broken listener must not hang the loop
            self.stop(f"listener error: {error!r}")

    def handle(self, event):
        kind = event.type
        source = event.source
        role = safe(source.get_role, None) if source else None
        role_name = role.value_nick if role is not None else None
        if kind == "object:announcement":
            text = event.any_data
            text = text.get_value() if hasattr(text, "get_value") else text
            self.announced(str(text), "announcement", event.detail1, role_name)
        elif kind.startswith("object:state-changed:showing"):
            if role == Atspi.Role.NOTIFICATION and event.detail1 == 1:
                self.announced(safe(source.get_name), "notification", None, role_name)
        elif kind.startswith("object:state-changed:focused"):
            if event.detail1 == 1:
                self.focused(source, role, role_name)
        elif kind.startswith("focus:"):
            self.tr.add("focus-legacy", text=safe(source.get_name), role=role_name)
        elif kind.startswith("object:property-change:accessible-name"):
            # Listened to so that the client library's cache of names follows
            # the changes, as a screen reader's does; only a notification's
            # is worth the transcript.
            if role == Atspi.Role.NOTIFICATION:
                self.tr.add("name-change", text=safe(source.get_name), role=role_name)

    def announced(self, text, channel, politeness, role_name):
        entry = self.tr.add(channel, text=text, detail1=politeness, role=role_name)
        if channel != self.channel or self.phase != "playing":
            return
        m = QUESTION_RE.match(text)
        if m:
            entry["left"], entry["right"] = self.captions()
            self.ask(int(m.group(1)), number_of(m.group(2)), number_of(m.group(3)))
            self.progress("the verdict")
        elif text in VERDICTS:
            self.progress("the next question or the end")
        elif text.startswith(SCORE_PREFIX) or text.startswith(PERFECT_PREFIX):
            self.game_over()

    def focused(self, source, role, role_name):
        name = safe(source.get_name)
        entry = self.tr.add("focus", text=name, role=role_name)
        entry["path"] = source.path
        self.focus = (source.path, name)
        if role == Atspi.Role.PUSH_BUTTON and name == START_CAPTION and \
                self.phase in ("await-start-focus", "to-start"):
            self.app = self.app or source.get_application()
            self.phase = "starting"
            GLib.timeout_add(KEY_DELAY_MS, self.start_game)

    # --- what is pressed

    def press(self, key, note):
        self.tr.add("key", text=key, note=note)
        try:
            subprocess.run(["xdotool", "key", key], check=False, timeout=5)
        except subprocess.TimeoutExpired:
            self.stop(f"xdotool hung pressing {key}")

    def start_game(self):
        self.game += 1
        self.phase = "playing"
        self.game_starts[self.game] = self.tr.add("game", text=f"game {self.game} starts")["t"]
        self.press("space", "on the start button")
        self.progress("the first question")
        return False

    def ask(self, number, left, right):
        how = FIRST_GAME_PLAN.get(number, "key") if self.game == 1 else "key"
        q = Question(self.game, number, left, right, how)
        self.questions[(self.game, number)] = q
        if left is not None and right is not None:
            GLib.timeout_add(KEY_DELAY_MS, once(self.answer, q))
        # else left unanswered: the checks report the announcement

    def answer(self, q):
        q.focus_at_answer = self.focus
        bigger = "left" if q.left > q.right else "right"
        smaller = "right" if bigger == "left" else "left"
        note = f"question {q.number}: {q.left} against {q.right}"
        if q.how == "key":
            self.pick(q, bigger, "1" if bigger == "left" else "2", note)
        elif q.how == "other key":
            self.pick(q, smaller, "1" if smaller == "left" else "2", note + ", the smaller on purpose")
        elif q.how == "space":
            self.space_on(q, 0, note + ", Space on the left answer")
        else:
            self.press("Tab", note + ", to the right answer")
            GLib.timeout_add(KEY_DELAY_MS, once(self.space_on, q, 1, note + ", Space on the right answer"))

    def pick(self, q, side, key, note):
        q.picked = side
        self.press(key, note)

    def space_on(self, q, index, note):
        side = ("left", "right")[index]
        button = self.answer_buttons[index] if self.answer_buttons else None
        if button is None or self.focus[0] != button.path:
            # Space would press whatever holds the focus: the quit button, say.
            self.stop(f"game {q.game}, question {q.number}: the focus is on {self.focus[1]!r}, "
                      f"not on the {side} answer, for Space")
            return
        self.pick(q, side, "space", note)

    def game_over(self):
        if self.game < GAMES:
            self.phase = "to-start"
            self.progress("the focus on the start button by Tab")
            GLib.timeout_add(KEY_DELAY_MS, self.tab_to_start)
        else:
            self.phase = "done"
            GLib.timeout_add(SETTLE_MS, self.stop)

    def tab_to_start(self):
        if self.phase != "to-start":
            return False
        if self.tabs >= MAX_TABS:
            self.stop(f"{MAX_TABS} presses of Tab never reached the start button")
            return False
        self.tabs += 1
        self.press("Tab", "towards the start button")
        return True

    # --- the course of the run

    def progress(self, waiting_for):
        self.waiting_for = waiting_for
        self.deadline = time.monotonic() + STEP_TIMEOUT_S

    def watchdog(self):
        if self.phase != "done" and time.monotonic() > self.deadline:
            self.stop(f"timed out waiting for {self.waiting_for}")
            return False
        return True

    def stop(self, failure=None):
        if failure and not self.failure:
            self.failure = failure
        self.loop.quit()
        return False

    def captions(self):
        """The answer buttons' captions now: the left one, the right one."""
        if self.answer_buttons is None and self.app is not None:
            self.answer_buttons = find_answer_buttons(self.app)
        if not self.answer_buttons:
            return None, None
        return tuple(safe(b.get_name, None) for b in self.answer_buttons)


def find_answer_buttons(app):
    """The two push buttons whose captions are numbers, the left one first."""
    found = []

    def walk(node, depth):
        for i in range(safe(node.get_child_count, 0) if depth < 12 else 0):
            child = safe(lambda: node.get_child_at_index(i), None)
            if child is None:
                continue
            if safe(child.get_role, None) == Atspi.Role.PUSH_BUTTON and number_of(safe(child.get_name)) is not None:
                found.append(child)
            walk(child, depth + 1)

    walk(app, 0)
    if len(found) != 2:
        return None
    found.sort(key=lambda b: safe(lambda: b.get_extents(Atspi.CoordType.WINDOW).x, 0))
    return tuple(found)


def desktop_applications():
    desktop = Atspi.get_desktop(0)
    children = (safe(lambda i=i: desktop.get_child_at_index(i), None)
                for i in range(safe(desktop.get_child_count, 0)))
    return [a for a in children if a is not None]


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, ok, what):
        if not ok:
            self.failures.append(what)
        return ok


def check_one_application(c, player):
    """A second entry of the program's process (another toolkit's bridge) is
    an empty one, which a screen reader lists and the user cannot enter."""
    if not c.expect(player.app is not None, "the program never showed on the accessibility bus"):
        return
    pid = safe(player.app.get_process_id, None)
    mine = [a for a in desktop_applications() if safe(a.get_process_id, None) == pid]
    listed = ", ".join(f"{safe(a.get_name)!r} with {safe(a.get_child_count, 0)} window(s)" for a in mine)
    c.expect(len(mine) == 1 and mine[0].path == player.app.path and safe(mine[0].get_child_count, 0) > 0,
             f"the desktop lists the program's process {len(mine)} time(s): {listed}; expected once, "
             "with its window")


def check_question(c, player, q, said, verdict):
    where = f"game {q.game}, question {q.number}"
    m = QUESTION_RE.match(said["text"])
    c.expect((m.group(2), m.group(3)) == (said.get("left"), said.get("right")),
             f"{where}: spoke {m.group(2)!r} と {m.group(3)!r}, the buttons show "
             f"{said.get('left')!r} and {said.get('right')!r}")
    left_path = player.answer_buttons[0].path if player.answer_buttons else None
    if q.focus_at_answer is not None:
        c.expect(q.focus_at_answer[0] == left_path,
                 f"{where}: the focus is on {q.focus_at_answer[1]!r}, not on the left answer "
                 f"{said.get('left')!r}, while the question waits")
    expected = q.expected_verdict()
    c.expect(expected is not None and verdict["text"] == expected,
             f"{where}: expected the verdict {expected!r}, got {verdict['text']!r}")
    if player.channel == "announcement":
        c.expect(verdict["detail1"] == LIVE_ASSERTIVE,
                 f"{where}: the verdict's politeness is {verdict['detail1']}, not assertive ({LIVE_ASSERTIVE})")


def check_end(c, player, game, said):
    where = f"game {game}, the end"
    questions = [player.questions.get((game, n)) for n in range(1, QUESTIONS + 1)]
    rights = sum(1 for q in questions if q is not None and q.expected_verdict() == RIGHT)
    if rights < QUESTIONS:
        score = rights * 100 // QUESTIONS
        m = SCORE_RE.match(said["text"])
        c.expect(m is not None and int(m.group(1)) == score,
                 f"{where}: expected the score line '{SCORE_PREFIX} {score}てん ...', got {said['text']!r}")
        return
    m = None
    if said["text"].startswith(PERFECT_PREFIX):
        m = SPOKEN_TIME_RE.match(said["text"][len(PERFECT_PREFIX):].translate(FULL_WIDTH))
    if c.expect(m is not None, f"{where}: expected '{PERFECT_PREFIX}' and the time as "
                               f"'<m>ぷん <s>びょう' or '<s>びょう', got {said['text']!r}"):
        spoken = int(m.group(1) or 0) * 60 + int(m.group(2))
        took = said["t"] - player.game_starts[game]
        c.expect(abs(spoken - took) <= TIME_TOLERANCE_S,
                 f"{where}: the spoken time is {spoken} s, the game took {took:.1f} s here")


def check(transcript, player):
    c = Checks()
    check_one_application(c, player)
    other = "notification" if player.channel == "announcement" else "announcement"
    c.expect(not transcript.of(other),
             f"announcements came as {other} events besides {player.channel} events: a screen reader "
             "would say them twice")
    for e in transcript.entries:
        if e["kind"] in ("announcement", "notification", "focus") and STOPWATCH_RE.search(e["text"] or ""):
            c.expect(False, f"{e['kind']} at {e['t']:.3f} s carries a stopwatch time: {e['text']!r}")
    c.expect(any(e["text"] == START_CAPTION for e in transcript.of("focus")),
             "the start button never took the focus")

    # The announcements, in order, and nothing else.
    said = transcript.of(player.channel)
    pos = 0
    for game in range(1, GAMES + 1):
        for number in range(1, QUESTIONS + 1):
            where = f"game {game}, question {number}"
            if not c.expect(pos + 1 < len(said), f"{where}: no announcement of the question and its verdict"):
                return c
            m = QUESTION_RE.match(said[pos]["text"])
            q = player.questions.get((game, number))
            if not c.expect(m is not None and int(m.group(1)) == number and q is not None,
                            f"{where}: expected the question's announcement '（ {number} ） <left> と "
                            f"<right>', got {said[pos]['text']!r}"):
                return c
            if not c.expect(said[pos + 1]["text"] in VERDICTS,
                            f"{where}: expected a verdict, got {said[pos + 1]['text']!r}"):
                return c
            check_question(c, player, q, said[pos], said[pos + 1])
            pos += 2
        if not c.expect(pos < len(said), f"game {game}: no announcement of the result"):
            return c
        check_end(c, player, game, said[pos])
        pos += 1
    c.expect(pos == len(said), f"announcements after the end: {[e['text'] for e in said[pos:]]}")
    return c


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--qt-version", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--log")
    args = parser.parse_args()

    major, minor = (int(x) for x in args.qt_version.split(".")[:2])
    # Qt's bridge carries announcements from 6.8 on; before, the window shows
    # an object of role notification instead.
    channel = "announcement" if (major, minor) >= (6, 8) else "notification"

    Atspi.init()
    loop = GLib.MainLoop()
    transcript = Transcript(args.log)
    player = Player(transcript, loop, channel)
    listener = Atspi.EventListener.new(player.on_event)
    for event_type in ("object:announcement", "object:state-changed:showing",
                       "object:state-changed:focused", "focus:",
                       "object:property-change:accessible-name"):
        listener.register(event_type)
    GLib.timeout_add(200, player.watchdog)
    with open(args.ready, "w", encoding="utf-8") as ready:
        ready.write("listening\n")
    loop.run()

    result = check(transcript, player)
    if player.failure:
        result.failures.insert(0, player.failure)
    if result.failures:
        transcript.dump()
        print(f"expected announcements as {channel} events (Qt {args.qt_version})")
        for failure in result.failures:
            print(f"FAIL: {failure}")
        return 1
    print(f"{GAMES} games heard through {channel} events (Qt {args.qt_version}): every question, "
          "verdict and result in order, the focus on the left answer at each question")
    return 0


if __name__ == "__main__":
    sys.exit(main())
