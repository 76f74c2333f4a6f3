#!/usr/bin/python3
"""The program as a screen reader meets it, over the real AT-SPI bus.

Starts a private D-Bus session, the accessibility bus and an X server
(Xvfb: the toolkit's bridge to AT-SPI needs a real platform), runs a copy of
the program in a scratch folder of its own (its settings file goes beside
it, its log files into the folder) and drives it through pyatspi, the
library Orca is built on:

(a) every text of every window answers the text-at-offset questions
    (before, at and after an offset, for every boundary and granularity, at
    every offset, beyond the end and on an empty text), each within a time
    limit, so that a hang fails the test instead of hanging it;
(b) every window's controls have the role and name of its table (windows(),
    at the end), and every control a user can reach has a name;
(c) a computation shows its value and announces it, with the band's message
    or alone, and the other windows announce themselves as they open.

Usage: screenreader.py PATH-TO-QUORALIX. Exit status 77 (a skipped test)
only when the buses or the X server cannot start.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SKIPPED = 77
SESSION_MARK = "QUORALIX_SCREENREADER_SESSION"
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# How long one question may take before the program counts as hung: far
# beyond any answer (milliseconds), short enough not to stall CI.
ANSWER_LIMIT_MS = 5000
STARTUP_LIMIT_S = 60

MAIN_TITLE = "Quoralix v1,0 beta1    -     Brelvin"


def skip(reason):
    print("SKIPPED: " + reason, flush=True)
    sys.exit(SKIPPED)


# --- Starting the buses ------------------------------------------------------

def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    if os.environ.get(SESSION_MARK) != "1":
        missing = [tool for tool in ("dbus-run-session", "Xvfb") if not shutil.which(tool)]
        if not os.path.exists(BUS_LAUNCHER):
            missing.append(BUS_LAUNCHER)
        import importlib.util
        if importlib.util.find_spec("pyatspi") is None:
            missing.append("pyatspi (python3-pyatspi) for " + sys.executable)
        if missing:
            skip("the accessibility bus cannot start here, missing: " + ", ".join(missing)
                 + " (scripts/deps.sh installs them)")
        env = dict(os.environ, **{SESSION_MARK: "1"})
        # A session bus of our own, gone with the test.
        result = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__), program],
                                env=env)
        sys.exit(result.returncode)
    with Desktop() as desktop:
        sys.exit(run(program, desktop))


class Desktop:
    """An X server and the accessibility bus inside the session bus."""

    def __enter__(self):
        self.processes = []
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten",
                                 "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        display = b""
        with os.fdopen(read_end, "rb") as pipe:
            display = pipe.readline().strip()
        if not display:
            self.__exit__()
            skip("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + display.decode()
        launcher = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately", "--a11y=1"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(launcher)
        if not wait_until(lambda: session_bus_has("org.a11y.Bus"), 20):
            self.__exit__()
            skip("the accessibility bus (at-spi-bus-launcher) did not start")
        return self

    def __exit__(self, *args):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def session_bus_has(name):
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 2000, None)
    return reply.unpack()[0]


def wait_until(condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            if condition():
                return True
        except Exception:
            pass
        pump(0.1)
    return False


def pump(seconds):
    """Lets the bus deliver events for a while."""
    from gi.repository import GLib
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


# --- The test run -------------------------------------------------------------

class Failure(Exception):
    pass


def run(program, desktop):
    # pyatspi finds the accessibility bus when it is first imported.
    global pyatspi, Atspi
    import pyatspi
    from gi.repository import Atspi
    Atspi.set_timeout(ANSWER_LIMIT_MS, STARTUP_LIMIT_S * 1000)

    with tempfile.TemporaryDirectory(prefix="quoralix-screenreader-") as folder:
        # A copy of its own, so that its settings file is the test's.
        copy = os.path.join(folder, os.path.basename(program))
        shutil.copy2(program, copy)
        # The toolkit registers on the bus without a screen reader running
        # (QT_ACCESSIBILITY=0 would keep it off).
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="cs_CZ.UTF-8")
        env.pop("QT_ACCESSIBILITY", None)
        with open(os.path.join(folder, "stderr.txt"), "w+") as stderr:
            process = subprocess.Popen([copy], cwd=folder, env=env, stdout=stderr, stderr=stderr)
            failures = drive(process, stderr)
        print("%s: %d failure(s)" % ("FAIL" if failures else "PASS", failures), flush=True)
        return 1 if failures else 0


def drive(process, stderr):
    """Runs the screen reader's visit; the number of failures."""
    reader = ScreenReader(process)
    failures = 0
    try:
        failures = reader.run_all()
    except Failure as failure:
        print("FAIL: " + str(failure), flush=True)
        failures += 1
    except Exception:
        traceback.print_exc()
        failures += 1
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
    stderr.seek(0)
    output = stderr.read()
    if "Sanitizer" in output or "runtime error" in output:
        print("FAIL: the program reported a fault:\n" + output, flush=True)
        failures += 1
    return failures


# The boundaries a screen reader asks with: AT-SPI's older boundary types
# and its granularities.
def boundary_types():
    return [pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END,
            pyatspi.TEXT_BOUNDARY_SENTENCE_START, pyatspi.TEXT_BOUNDARY_SENTENCE_END,
            pyatspi.TEXT_BOUNDARY_LINE_START, pyatspi.TEXT_BOUNDARY_LINE_END]


def granularities():
    return [pyatspi.TEXT_GRANULARITY_CHAR, pyatspi.TEXT_GRANULARITY_WORD, pyatspi.TEXT_GRANULARITY_SENTENCE,
            pyatspi.TEXT_GRANULARITY_LINE, pyatspi.TEXT_GRANULARITY_PARAGRAPH]


def describe(obj):
    try:
        return "%s %r" % (obj.getRoleName(), obj.name)
    except Exception:
        return "(gone)"


def descendants(root):
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def relation_targets(obj, relation):
    names = []
    for r in obj.getRelationSet():
        if r.getRelationType() == relation:
            names += [r.getTarget(i).name for i in range(r.getNTargets())]
    return names


def action_names(obj):
    if "Action" not in pyatspi.listInterfaces(obj):
        return []
    action = obj.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


class Row:
    """One control of a window's table: its role and name as a screen reader
    reads them, and what else it must say."""

    def __init__(self, control, role, name, description=None, labelled_by=None, text=None, actions=None,
                 interfaces_absent=()):
        self.control, self.role, self.name = control, role, name
        self.description, self.labelled_by, self.text = description, labelled_by, text
        self.actions, self.interfaces_absent = actions, interfaces_absent


class Window:
    """A window of the program as the run meets it, in the order of the run:
    `open` brings it up (and may return the window's object, else the run
    waits for a window of the title), the run checks that it announces
    itself, checks its controls against `rows` and asks its texts, then
    `then` does what the window is visited for and closes it where the
    next window needs it closed."""

    def __init__(self, key, role, title, rows, open, then, description=None):
        self.key, self.role, self.title, self.rows = key, role, title, rows
        self.open, self.then, self.description = open, then, description


class ScreenReader:
    def __init__(self, process):
        self.process = process
        self.events = []
        self.failures = 0
        self.checked_texts = 0
        for kind in ("window:activate", "object:state-changed:focused", "object:state-changed:showing",
                     "object:text-changed"):
            pyatspi.Registry.registerEventListener(self.on_event, kind)

    def on_event(self, event):
        try:
            source = event.source
            self.events.append((event.type, source.getRole(), source.name, event.detail1,
                                event.any_data if isinstance(event.any_data, str) else None, source))
        except Exception:
            pass

    def take_events(self, seconds=0.5, until=None):
        """The events so far, after `seconds`; or, given `until` (a test on
        the events so far), once it holds (or 20 s have passed) and a little
        after, for the events that follow."""
        if until is not None:
            wait_until(lambda: until(self.events), 20)
        pump(seconds)
        events, self.events = self.events, []
        return events

    def opening(self, title):
        """The events of a window opening: until it is activated and a
        control in it has the focus."""
        def opened(events):
            return any(e[0] == "window:activate" and e[2] == title for e in events) and any(
                e[0] == "object:state-changed:focused" and e[3] == 1 for e in events)
        return self.take_events(0.3, until=opened)

    def check(self, condition, message):
        if not condition:
            print("FAIL: " + message, flush=True)
            self.failures += 1
        return condition

    def alive(self):
        if self.process.poll() is not None:
            raise Failure("the program ended (status %s)" % self.process.returncode)

    # Finding things.

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Quoralix":
                return app
        return None

    def window(self, title, seconds=15):
        found = []

        def showing():
            self.alive()
            app = self.application()
            for i in range(app.childCount if app else 0):
                w = app.getChildAtIndex(i)
                if w is not None and w.name == title and w.getState().contains(pyatspi.STATE_SHOWING):
                    found.append(w)
                    return True
            return False

        if not wait_until(showing, seconds):
            app = self.application()
            raise Failure("the window %r did not open; the program shows %r" % (title, [
                app.getChildAtIndex(i).name for i in range(app.childCount)
                if app.getChildAtIndex(i).getState().contains(pyatspi.STATE_SHOWING)]))
        return found[0]

    def closed(self, title, seconds=15):
        def gone():
            app = self.application()
            return not any(app.getChildAtIndex(i).name == title
                           and app.getChildAtIndex(i).getState().contains(pyatspi.STATE_SHOWING)
                           for i in range(app.childCount))
        if not wait_until(gone, seconds):
            raise Failure("the window %r did not close" % title)

    def find(self, root, role, name, seconds=5):
        found = []

        def look():
            found.extend(o for o in descendants(root) if o.getRole() == role and o.name == name)
            return bool(found)

        if not wait_until(look, seconds):
            raise Failure("%s has no %s named %r" % (describe(root), Atspi.role_get_name(role), name))
        return found[0]

    def press(self, root, name, role=None):
        role = role or pyatspi.ROLE_PUSH_BUTTON
        target = self.find(root, role, name)
        action = target.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            raise Failure("%s cannot be pressed: %s" % (describe(target), names))
        action.doAction(names.index("Press"))

    def activate(self, frame):
        """Clicks a spot of the window where no control is, as a user brings
        a window to the front (there is no window manager to do it), and no
        other window of the program lies over it."""
        component = frame.queryComponent()
        x, y, width, height = component.getExtents(pyatspi.DESKTOP_COORDS)
        app = self.application()
        others = [app.getChildAtIndex(i).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                  for i in range(app.childCount)
                  if app.getChildAtIndex(i) != frame and app.getChildAtIndex(i).getState().contains(pyatspi.STATE_SHOWING)]

        def covered(px, py):
            return any(ox <= px < ox + ow and oy <= py < oy + oh for ox, oy, ow, oh in others)

        for dy in range(5, height, 10):
            for dx in range(5, width, 10):
                if covered(x + dx, y + dy):
                    continue
                spot = component.getAccessibleAtPoint(x + dx, y + dy, pyatspi.DESKTOP_COORDS)
                if spot is None or spot == frame:
                    pyatspi.Registry.generateMouseEvent(x + dx, y + dy, "b1c")
                    return
        raise Failure("%s has no empty spot to click" % describe(frame))

    def key(self, keysym, shift=False):
        if shift:
            pyatspi.Registry.generateKeyboardEvent(1, None, pyatspi.KEY_LOCKMODIFIERS)
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
        if shift:
            pyatspi.Registry.generateKeyboardEvent(1, None, pyatspi.KEY_UNLOCKMODIFIERS)
        pump(0.2)

    def type_into(self, root, name, text):
        self.find(root, pyatspi.ROLE_TEXT, name).queryEditableText().setTextContents(text)

    # (b) The table of a window.

    def check_table(self, window, entry):
        where = "%s (%s)" % (entry.title, entry.key)
        self.check(window.getRole() == entry.role,
                   "%s: the window is a %s, not a %s" % (where, window.getRoleName(), Atspi.role_get_name(entry.role)))
        if entry.description is not None:
            self.check(window.description == entry.description,
                       "%s: the window's description is %r, not %r" % (where, window.description, entry.description))
        objects = list(descendants(window))
        for row in entry.rows:
            matches = [o for o in objects if o.getRole() == row.role and o.name == row.name]
            what = "%s: %s (%s %r)" % (where, row.control, Atspi.role_get_name(row.role), row.name)
            if not self.check(len(matches) == 1, what + " found %d times; with that role or name: %s" % (
                    len(matches), [describe(o) for o in objects if o.getRole() == row.role or o.name == row.name])):
                continue
            obj = matches[0]
            if row.description is not None:
                self.check(obj.description == row.description,
                           "%s has the description %r, not %r" % (what, obj.description, row.description))
            if row.labelled_by is not None:
                labels = relation_targets(obj, pyatspi.RELATION_LABELLED_BY)
                self.check(set(row.labelled_by) <= set(labels),
                           "%s is labelled by %r, not by %r" % (what, labels, row.labelled_by))
                for label in row.labelled_by:
                    captions = [o for o in objects if o.name == label and o.getRole() in
                                (pyatspi.ROLE_LABEL, pyatspi.ROLE_PANEL)]
                    self.check(any(row.name in relation_targets(c, pyatspi.RELATION_LABEL_FOR) for c in captions),
                               "%s: %r is not a label for it" % (what, label))
            if row.text is not None:
                self.check("Text" in pyatspi.listInterfaces(obj) and obj.queryText().getText(0, -1) == row.text,
                           "%s does not read as the text %r" % (what, row.text))
            if row.actions is not None:
                self.check(action_names(obj) == row.actions,
                           "%s offers the actions %r, not %r" % (what, action_names(obj), row.actions))
            for interface in row.interfaces_absent:
                self.check(interface not in pyatspi.listInterfaces(obj), "%s has a %s interface" % (what, interface))
        # Whatever a user can reach says what it is. A filler only holds
        # controls (a tab widget hands its focus to its tabs), a list's
        # entries are named by their text, and the parts of a combo box (its
        # line edit and list) by the box.
        for obj in objects:
            state = obj.getState()
            if (state.contains(pyatspi.STATE_FOCUSABLE)
                    and obj.getRole() not in (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_FILLER)
                    and obj.parent.getRole() != pyatspi.ROLE_COMBO_BOX):
                name = obj.name
                self.check(name != "" and name == name.strip() and not name.endswith(":"),
                           "%s: the control %s has no name a screen reader can say" % (where, describe(obj)))

    # (a) The text questions over every text of a window.

    def check_texts(self, window, title):
        texts = [o for o in descendants(window) if "Text" in pyatspi.listInterfaces(o)]
        for obj in texts:
            self.check_text(obj, title)

    def ask(self, what, question):
        """One question, with a time limit: no answer in time is a hang."""
        started = time.monotonic()
        try:
            return question()
        except Exception as error:
            if time.monotonic() - started >= ANSWER_LIMIT_MS / 1000.0 * 0.9 or self.process.poll() is not None:
                raise Failure("no answer to %s within %d ms: the program hangs or died (%s)"
                              % (what, ANSWER_LIMIT_MS, error))
            return error

    def check_text(self, obj, title):
        where = "%s: %s" % (title, describe(obj))
        text = obj.queryText()
        whole = text.getText(0, -1)
        length = text.characterCount
        self.check(len(whole) == length, "%s: %d characters, but the text %r" % (where, length, whole))
        self.checked_texts += 1
        offsets = list(range(0, length + 1)) + [length + 1, length + 5]
        for boundary in boundary_types():
            for offset in offsets:
                for name in ("getTextBeforeOffset", "getTextAtOffset", "getTextAfterOffset"):
                    what = "%s(%d, %s) on %s" % (name, offset, boundary, where)
                    answer = self.ask(what, lambda: getattr(text, name)(offset, boundary))
                    if isinstance(answer, Exception):
                        self.check(False, "%s failed: %s" % (what, answer))
                        continue
                    self.check_unit(what, whole, offset, answer, name)
        for granularity in granularities():
            for offset in offsets:
                what = "getStringAtOffset(%d, %s) on %s" % (offset, granularity, where)
                # The toolkit may not know the question; it must still answer.
                self.ask(what, lambda: text.getStringAtOffset(offset, granularity))

    def check_unit(self, what, whole, offset, answer, name):
        """An answer is text of the object, and the unit at an offset inside
        the text holds it. Which unit comes before or after is left to the
        tests of the program's own answers (tst_ui_accessibility): the
        viewer's box answers with the toolkit's rules."""
        unit, start, end = answer[0], answer[1], answer[2]
        if unit == "":
            return
        self.check(0 <= start < end <= len(whole) and whole[start:end] == unit,
                   "%s: %r at %d..%d is not the text there" % (what, unit, start, end))
        if name == "getTextAtOffset" and offset < len(whole):
            self.check(start <= offset <= end, "%s: %r at %d..%d is not at the offset" % (what, unit, start, end))

    # (c) Announcements.

    def check_opened(self, entry):
        """Opening a window says its title and its focused control."""
        events = self.opening(entry.title)
        activated = [e for e in events if e[0] == "window:activate" and e[2] == entry.title]
        self.check(activated, "%s: opening it does not activate it for a screen reader (%s)"
                   % (entry.title, [e[:3] for e in events if e[0] == "window:activate"]))
        focused = [e for e in events if e[0] == "object:state-changed:focused" and e[3] == 1]
        if self.check(focused, "%s: no control took the focus as it opened" % entry.title):
            source = focused[-1][5]
            self.check(source.getState().contains(pyatspi.STATE_FOCUSED),
                       "%s: %s was said to have the focus, but has not" % (entry.title, describe(source)))
            return source
        return None

    def compute(self, frame, height, weight):
        self.type_into(frame, "Výška", height)
        self.type_into(frame, "Hmotnost", weight)
        self.take_events()
        self.press(frame, "Vypočti")
        return self.take_events(0.3, until=lambda events: any(
            e[0] == "object:state-changed:showing" and e[1] == pyatspi.ROLE_NOTIFICATION for e in events))

    def check_computation(self, frame, height, weight, value, message):
        events = self.compute(frame, height, weight)
        where = "computing %s cm and %s kg" % (height, weight)
        display = self.find(frame, pyatspi.ROLE_LABEL, "Hodnota BMI")
        inserted = [e[4] for e in events if e[0] == "object:text-changed:insert" and e[2] == "Hodnota BMI"]
        self.check(inserted == [value], "%s: the display told %r, not %r" % (where, inserted, value))
        self.check(display.queryText().getText(0, -1) == value, "%s: the display reads %r"
                   % (where, display.queryText().getText(0, -1)))
        announcement = (message + " " if message else "") + "Hodnota BMI " + value
        shown = [e for e in events if e[0] == "object:state-changed:showing" and e[1] == pyatspi.ROLE_NOTIFICATION
                 and e[3] == 1]
        if not self.check(len(shown) == 1, "%s: %d notifications appeared, not one" % (where, len(shown))):
            return
        notification = shown[0][5]
        # What Orca speaks (the labels inside it), shows on a braille line
        # and keeps in its message history (the same labels' text).
        labels = [o for o in descendants(notification) if o.getRole() == pyatspi.ROLE_LABEL
                  and o.getState().contains(pyatspi.STATE_SHOWING) and not o.getRelationSet()]
        self.check([o.name for o in labels] == [announcement],
                   "%s: the notification holds %r, not %r" % (where, [o.name for o in labels], announcement))
        self.check(notification.queryText().getText(0, -1) == announcement,
                   "%s: the notification's text is %r" % (where, notification.queryText().getText(0, -1)))

    # The run.

    def run_all(self):
        self.frame = self.window(MAIN_TITLE, STARTUP_LIMIT_S)
        self.take_events()
        for entry in windows():
            window = entry.open(self)
            if window is None:
                window = self.window(entry.title)
            self.focus = self.check_opened(entry)
            self.check_table(window, entry)
            self.check_texts(window, entry.title)
            entry.then(self, window)
        self.check_settings_focus()
        self.check(self.checked_texts >= 15, "only %d texts were asked" % self.checked_texts)
        return self.failures

    # How the windows are opened and what is done in them.

    def open_main_window(self):
        """Activated, the main window says its title and its focus."""
        self.activate(self.frame)
        return self.frame

    def press_in_main(self, button):
        self.activate(self.frame)
        self.take_events()
        self.press(self.frame, button)

    def press_in(self, title, button):
        window = self.window(title)
        self.take_events()
        self.press(window, button)

    def menu_entry(self, entry):
        """An entry of the main window's menu, opened with Shift+F10 on a
        control that has no menu of its own."""
        entries = ["Nastavení programu", "Vývoj BMI", "O programu"]
        self.activate(self.frame)
        self.find(self.frame, pyatspi.ROLE_PUSH_BUTTON, "Vypočti").queryComponent().grabFocus()
        self.take_events()
        self.key(0xffc7, shift=True)  # Shift+F10
        pump(0.5)
        for _ in range(entries.index(entry) + 1):
            self.key(0xff54)  # Down
        self.key(0xff0d)  # Return

    def close_by(self, window, button):
        title = window.name
        self.press(window, button)
        self.closed(title)

    def compute_in_main_window(self, frame):
        # Values typed by a user: a caret after "1" asked for its word hung
        # the program with the toolkit's answer.
        self.type_into(frame, "Výška", "1")
        self.check_text(self.find(frame, pyatspi.ROLE_TEXT, "Výška"), MAIN_TITLE)

        # A value with a band, and one without: both are announced.
        self.check_computation(frame, "180", "80", "24,7", "Dobře! Máte správnou hmotnost!")
        for name in ("18,5-25", "Správná hmotnost"):
            lit = self.find(frame, pyatspi.ROLE_LABEL, name)
            self.check(lit.description == "zvýrazněno", "the lit row's %r reads %r" % (name, lit.description))
        self.check(self.find(frame, pyatspi.ROLE_LABEL, "Podváha").description == "",
                   "a row that is not lit says it is")
        self.check_texts(frame, MAIN_TITLE)
        self.check_computation(frame, "180", "1", "0,3", "")
        self.check(self.find(frame, pyatspi.ROLE_LABEL, "Správná hmotnost").description == "",
                   "the row lit before says it is lit after an edit")

    def leave_help(self, window):
        self.check(self.focus is not None and self.focus.getRole() == pyatspi.ROLE_LINK,
                   "the help window opens with the focus on %s, not on the guide's link" % describe(self.focus))
        self.key(0xff1b)  # Esc
        self.closed(window.name)

    def create_log_file(self, window):
        self.type_into(window, "Jméno souboru", "novak")
        self.type_into(window, "Jméno", "Jan")
        self.type_into(window, "Příjmení", "Novák")
        self.check_texts(window, window.name)
        self.close_by(window, "Vytvořit soubor")
        self.find(self.window("Nastavení programu"), pyatspi.ROLE_LIST_ITEM, "novak.log")

    def read_log_file(self, window):
        """The viewer opens with the file's text in the focus."""
        memo = self.find(window, pyatspi.ROLE_TEXT, "Obsah souboru")
        self.check(self.focus is not None and self.focus.name == "Obsah souboru",
                   "the viewer opens with the focus on %s, not on the file's text" % describe(self.focus))
        shown = memo.queryText().getText(0, -1)
        self.check(shown.startswith("Exportní soubor programu Quoralix") and "Příjmení: Novák" in shown,
                   "the viewer's text reads %r" % shown)
        self.close_by(self.window("Nastavení programu"), "OK")

    def open_save_dialog(self):
        self.activate(self.frame)
        self.compute(self.frame, "180", "80")
        self.press(self.frame, "Ulož hodnotu")

    def open_history(self):
        """The history window on the file made earlier in the run, once a
        record has been saved to it (by another copy of the program: the
        window reads its file whenever it opens)."""
        folder = os.readlink("/proc/%d/cwd" % self.process.pid)
        today = time.localtime()
        with open(os.path.join(folder, "novak.log"), "ab") as log:
            log.write(("Datum mereni: %d.%d.%d Namerena hodnota BMI: 24,7\r\n"
                       % (today.tm_mday, today.tm_mon, today.tm_year)).encode("cp1250"))
        self.menu_entry("Vývoj BMI")

    def read_history(self, window):
        """It opens on the chart, which says the file, the person and the
        summary."""
        chart = self.find(window, pyatspi.ROLE_CHART, "Graf vývoje BMI")
        self.check(self.focus is not None and self.focus.getRole() == pyatspi.ROLE_CHART,
                   "the history window opens with the focus on %s, not on the chart" % describe(self.focus))
        self.check(chart.description.startswith("Soubor novak.log, Jan Novák. Poslední hodnota: 24,7 (Správná hmotnost)"),
                   "the chart reads %r" % chart.description)
        self.close_by(window, "Zavřít")

    def check_settings_focus(self):
        """Activated on its colour page, with a file in its hidden list, the
        settings dialog reports the focus of the control that has it, never
        an entry of that list."""
        self.press_in_main("Nastavení")
        settings = self.window("Nastavení programu")
        focus_events = [e for e in self.opening("Nastavení programu")
                        if e[0] == "object:state-changed:focused" and e[3] == 1]
        for event in focus_events:
            self.check(event[1] != pyatspi.ROLE_LIST_ITEM and event[5].getState().contains(pyatspi.STATE_FOCUSED),
                       "the settings dialog reports the focus on %s, which has it not" % describe(event[5]))
        self.close_by(settings, "Storno")

def windows():
    """Every window, as rows, in the order the run opens them. A window
    added to the program is added here."""
    R = pyatspi
    return [
        Window("Form1", R.ROLE_FRAME, MAIN_TITLE, [
            Row("Edit1", R.ROLE_TEXT, "Výška", description="v centimetrech", labelled_by=["Výška:"]),
            Row("Edit2", R.ROLE_TEXT, "Hmotnost", description="v kilogramech", labelled_by=["Hmotnost:"]),
            Row("Button1", R.ROLE_PUSH_BUTTON, "Vypočti"),
            Row("Button4", R.ROLE_PUSH_BUTTON, "Ulož hodnotu"),
            Row("Button2", R.ROLE_PUSH_BUTTON, "Pomoc"),
            Row("Button3", R.ROLE_PUSH_BUTTON, "Nastavení"),
            # Read as a label with its value as text; nothing to set, no
            # actions.
            Row("LEDDisplay1", R.ROLE_LABEL, "Hodnota BMI", labelled_by=["Hodnota BMI:"], text="0,0", actions=[],
                interfaces_absent=("Value",)),
            Row("Label7", R.ROLE_NOTIFICATION, ""),
            Row("GroupBox1", R.ROLE_PANEL, "Tabulka hodnot BMI"),
            Row("Label13", R.ROLE_LABEL, "Správná hmotnost", labelled_by=["Tabulka hodnot BMI"], description=""),
        ], open=ScreenReader.open_main_window, then=ScreenReader.compute_in_main_window),
        Window("Form2", R.ROLE_DIALOG, "Pomoc", [
            Row("Label1", R.ROLE_LABEL, "Co je to BMI?"),
            Row("Label7", R.ROLE_LINK, "Dokumentace k programu je standartní součást distribuce (čtimě.rtf).",
                description="Otevře uživatelskou příručku", actions=["Press", "SetFocus"]),
        ], open=lambda r: r.press_in_main("Pomoc"), then=ScreenReader.leave_help),
        Window("Form3", R.ROLE_DIALOG, "O Programu", [
            Row("Image1", R.ROLE_IMAGE, "Ikona programu"),
            Row("Label4", R.ROLE_LABEL, "1,0 beta1", labelled_by=["Verze programu:"]),
            Row("Button1", R.ROLE_PUSH_BUTTON, "Opusť"),
        ], open=lambda r: r.menu_entry("O programu"), then=lambda r, w: r.close_by(w, "Opusť")),
        Window("Nastaveni", R.ROLE_DIALOG, "Nastavení programu", [
            Row("tab 0", R.ROLE_PAGE_TAB, "Uživ. rozhraní"),
            Row("tab 1", R.ROLE_PAGE_TAB, "Export"),
            Row("Shape1", R.ROLE_IMAGE, "Primární barva", description="#C0DCC0", labelled_by=["Primární barva"]),
            Row("Shape2", R.ROLE_IMAGE, "Sekundární barva", description="#A6CAF0", labelled_by=["Sekundární barva"]),
            Row("Button1", R.ROLE_PUSH_BUTTON, "Změnit primární barvu"),
            Row("Button2", R.ROLE_PUSH_BUTTON, "Změnit sekundární barvu"),
            Row("Button5", R.ROLE_PUSH_BUTTON, "Standartní nastavení"),
            Row("ListBox1", R.ROLE_LIST, "Asociované soubory"),
            Row("Button6", R.ROLE_PUSH_BUTTON, "Nový soubor"),
            Row("BitBtn1", R.ROLE_PUSH_BUTTON, "Prohlédnout"),
            Row("BitBtn2", R.ROLE_PUSH_BUTTON, "Smazat soubor"),
            Row("CheckBox1", R.ROLE_CHECK_BOX, "Řadit dle abecedy"),
            Row("Button3", R.ROLE_PUSH_BUTTON, "OK"),
            Row("Button4", R.ROLE_PUSH_BUTTON, "Storno"),
        ], open=lambda r: r.press_in_main("Nastavení"),
            then=lambda r, w: r.press(w, "Export", pyatspi.ROLE_PAGE_TAB)),
        # From the settings dialog, which stays open for the viewer.
        Window("CreateUser", R.ROLE_DIALOG, "Vytvořit soubor", [
            Row("Edit1", R.ROLE_TEXT, "Jméno souboru", labelled_by=["Jméno souboru:"], text=""),
            Row("LabeledEdit1", R.ROLE_TEXT, "Jméno", text=""),
            Row("LabeledEdit2", R.ROLE_TEXT, "Příjmení", text=""),
            Row("DateTimePicker1", R.ROLE_SPIN_BUTTON, "Datum narození"),
            Row("BitBtn1", R.ROLE_PUSH_BUTTON, "Vytvořit soubor"),
            Row("BitBtn2", R.ROLE_PUSH_BUTTON, "Storno"),
        ], open=lambda r: r.press_in("Nastavení programu", "Nový soubor"), then=ScreenReader.create_log_file),
        Window("Prohlizec", R.ROLE_FRAME, "Prohlížení .log souborů", [
            Row("Memo1", R.ROLE_TEXT, "Obsah souboru"),
        ], open=lambda r: r.press_in("Nastavení programu", "Prohlédnout"), then=ScreenReader.read_log_file),
        Window("UserWindow", R.ROLE_DIALOG, "Uložit výsledek", [
            Row("Label2", R.ROLE_LABEL, "24,7", labelled_by=["Hodnota k uložení:"]),
            Row("ComboBox1", R.ROLE_COMBO_BOX, "Zde vyberte soubor"),
            Row("Button1", R.ROLE_PUSH_BUTTON, "Správa souborů"),
            Row("BitBtn1", R.ROLE_PUSH_BUTTON, "Ulož"),
            Row("BitBtn2", R.ROLE_PUSH_BUTTON, "Storno"),
        ], open=ScreenReader.open_save_dialog, then=lambda r, w: r.close_by(w, "Storno"),
            description="Hodnota k uložení: 24,7"),
        Window("Vyvoj", R.ROLE_FRAME, "Vývoj BMI", [
            # On Linux the toolkit names a combo box by its text.
            Row("ComboBox1", R.ROLE_COMBO_BOX, "novak.log", labelled_by=["Soubor:"]),
            Row("ComboBox2", R.ROLE_COMBO_BOX, "Vše", labelled_by=["Období:"]),
            Row("tab 0", R.ROLE_PAGE_TAB, "Graf"),
            Row("tab 1", R.ROLE_PAGE_TAB, "Záznamy"),
            Row("Chart1", R.ROLE_CHART, "Graf vývoje BMI"),
            Row("Button1", R.ROLE_PUSH_BUTTON, "Uložit PDF…"),
            Row("Button2", R.ROLE_PUSH_BUTTON, "Tisk…"),
            Row("Button3", R.ROLE_PUSH_BUTTON, "Zavřít"),
        ], open=ScreenReader.open_history, then=ScreenReader.read_history),
    ]


if __name__ == "__main__":
    main()
