# Runs inside the built program before its script, so that a failure is seen wherever the program
# runs: a crash report beside the program (or in the temporary folder), a message for a windowed
# program, a log file for the output of a windowed program that has no console, and a console window
# started from the desktop that stays open until Enter is pressed. Written afresh for every build.
import os
import sys

PROGRAM_NAME = "@PROGRAM_NAME@"
PROGRAM_VERSION = "@PROGRAM_VERSION@"
WINDOWED = @WINDOWED@
# Set while the workbench checks the program, to the file that takes the moment the script starts: the
# workbench reads the report itself, and nobody is there to answer a message or press Enter.
WATCHED = os.environ.get("TESSELLAR_CHECK_RUN", "")
SHELLS = {"sh", "bash", "dash", "zsh", "fish", "ksh", "mksh", "tcsh", "csh", "nu", "xonsh", "elvish",
          "pwsh", "cmd.exe", "powershell.exe", "pwsh.exe"}


def _program_folder():
    return os.path.dirname(os.path.abspath(sys.executable))


def _open_beside_or_temp(file_name, mode):
    import tempfile
    for folder in (_program_folder(), tempfile.gettempdir()):
        try:
            return open(os.path.join(folder, file_name), mode, encoding="utf-8", errors="replace")
        except OSError:
            continue
    return None


def _write_crash_report(thread_name, exc_type, exc, tb):
    import platform
    import time
    import traceback
    report = _open_beside_or_temp(PROGRAM_NAME + "_crash_report.txt", "w")
    if report is None:
        return None
    with report:
        report.write("Crash report of %s %s\n" % (PROGRAM_NAME, PROGRAM_VERSION))
        report.write("Time: %s\n" % time.strftime("%Y-%m-%d %H:%M:%S"))
        report.write("Platform: %s, Python %s\n" % (platform.platform(), platform.python_version()))
        report.write("Thread: %s\n\n" % thread_name)
        report.write("".join(traceback.format_exception(exc_type, exc, tb)))
    return report.name


def _show_message(text, in_main_thread):
    if in_main_thread:  # Tk belongs to the main thread
        try:
            # Imported by name, so that the build does not bring Tk into a program that has none; only
            # Tk's core, which a program with Tk always carries (tkinter.messagebox may not be there).
            tkinter = __import__("importlib").import_module("tkinter")
            stopped = getattr(tkinter, "_default_root", None)  # the failed program's window, left half-made
            if stopped is not None:
                stopped.destroy()
            window = tkinter.Tk()
            window.title(PROGRAM_NAME)
            tkinter.Label(window, text=text, justify="left", wraplength=560, padx=18, pady=14).pack()
            tkinter.Button(window, text="OK", width=10, command=window.destroy).pack(pady=(0, 14))
            window.bind("<Return>", lambda _event: window.destroy())
            window.mainloop()
            return
        except Exception:
            pass
    try:
        if os.name == "nt":
            import ctypes
            ctypes.windll.user32.MessageBoxW(None, text, PROGRAM_NAME, 0x10)
        elif sys.platform == "darwin":
            import subprocess
            subprocess.run(["osascript", "-e", "on run argv", "-e",
                            "display alert (item 1 of argv) message (item 2 of argv) as critical",
                            "-e", "end run", PROGRAM_NAME, text], timeout=60)
        else:
            import subprocess
            subprocess.run(["notify-send", "--urgency=critical", PROGRAM_NAME, text], timeout=10)
    except Exception:
        pass


def _crashed(thread_name, exc_type, exc, tb, in_main_thread):
    try:
        _tell(thread_name, exc_type, exc, tb, in_main_thread)
    except Exception:  # a full disk, say: the error is still printed as Python prints it
        pass


def _tell(thread_name, exc_type, exc, tb, in_main_thread):
    path = _write_crash_report(thread_name, exc_type, exc, tb)
    if WINDOWED and not WATCHED:
        error = "".join(__import__("traceback").format_exception_only(exc_type, exc)).strip()
        where = "A crash report was written to:\n%s" % path if path else "No crash report could be written."
        _show_message("%s stopped because of an error:\n\n%s\n\n%s" % (PROGRAM_NAME, error, where),
                      in_main_thread)


def _main_thread_hook(exc_type, exc, tb, _previous=sys.excepthook):
    if not issubclass(exc_type, KeyboardInterrupt):
        _crashed("main", exc_type, exc, tb, True)
    _previous(exc_type, exc, tb)


def _thread_hook(args):
    if args.exc_type is not SystemExit:
        name = args.thread.name if args.thread is not None else "unknown"
        _crashed(name, args.exc_type, args.exc_value, args.exc_traceback, False)
    _previous_thread_hook(args)


class _OutputLog(__import__("io").TextIOBase):
    """What a windowed program prints, in a log file opened at the first write."""

    def __init__(self):
        self._file = None

    def write(self, text):
        if self._file is None:
            import time
            self._file = _open_beside_or_temp(PROGRAM_NAME + "_output.log", "a")
            if self._file is None:
                return len(text)
            self._file.write("--- %s ---\n" % time.strftime("%Y-%m-%d %H:%M:%S"))
        self._file.write(text)
        self._file.flush()
        return len(text)

    def writable(self):
        return True


def _started_from_desktop():
    """True when a console window was opened for this program alone, as by a double click."""
    if not (sys.stdin and sys.stdin.isatty()):
        return False
    if os.name == "nt":
        import ctypes
        unpacked_elsewhere = not os.path.abspath(getattr(sys, "_MEIPASS", "")).startswith(_program_folder())
        return ctypes.windll.kernel32.GetConsoleProcessList((ctypes.c_ulong * 4)(), 4) <= (
            2 if unpacked_elsewhere else 1)
    try:
        parent = os.getppid()
        # A one-file program runs as a child of its own unpacker.
        if os.path.realpath("/proc/%d/exe" % parent) == os.path.realpath(sys.executable):
            with open("/proc/%d/stat" % parent) as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        with open("/proc/%d/comm" % parent) as comm:
            return comm.read().strip() not in SHELLS
    except (OSError, ValueError, IndexError):
        return False


def _wait_for_enter():
    try:
        input("\nPress Enter to close this window.")
    except Exception:
        pass


sys.excepthook = _main_thread_hook
import threading  # noqa: E402
_previous_thread_hook = threading.excepthook
threading.excepthook = _thread_hook
if sys.stdout is None or sys.stderr is None:
    _log = _OutputLog()
    sys.stdout = sys.stdout or _log
    sys.stderr = sys.stderr or _log
if not WINDOWED and not WATCHED and _started_from_desktop():
    __import__("atexit").register(_wait_for_enter)
if WATCHED:
    try:
        with open(WATCHED, "w") as started:
            started.write(repr(__import__("time").time()))
    except OSError:
        pass
