# SPDX-License-Identifier: GPL-2.0-or-later
# Tarvo for QGIS: runs a console program and relays what it prints to the
# Processing log.
#
# This program is free software; you can redistribute it and/or modify it under
# the terms of the GNU General Public License as published by the Free Software
# Foundation; either version 2 of the License, or (at your option) any later
# version. It is distributed WITHOUT ANY WARRANTY; see the GNU General Public
# License for more details.

import os
import queue
import re
import subprocess
import threading

from qgis.core import QgsProcessingException

from .i18n import tr

# The programs print their progress as "8%16%25%..." without line ends.
_PROGRESS = re.compile(rb"\s*(\d{1,3})%")
# How often a silent program is checked for a cancel request, in seconds.
_POLL_SECONDS = 0.1
# Lines of standard error quoted in the message of a failed run.
_QUOTED_ERROR_LINES = 10


def decode(data):
    # The programs print French messages in Windows-1252 when not in UTF-8.
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252", errors="replace")


class _StreamRelay:
    """Cuts one output stream into lines for the log; on standard output,
    the progress percentages go to the progress bar instead."""

    def __init__(self, emit_line, set_progress=None, names=None):
        self._pending = b""
        # Longest first, so that a path is replaced before a part of it.
        self._names = sorted((names or {}).items(), key=lambda item: -len(item[0]))
        self._emit_line = emit_line
        self._set_progress = set_progress
        self.lines = []

    def feed(self, data):
        self._pending += data
        while True:
            match = _PROGRESS.match(self._pending) if self._set_progress else None
            if match:
                self._set_progress(min(100, int(match.group(1))))
                self._pending = self._pending[match.end():]
                continue
            end = self._pending.find(b"\n")
            if end < 0:
                return
            self._line(self._pending[:end])
            self._pending = self._pending[end + 1:]

    def close(self):
        if self._pending.strip():
            self._line(self._pending)
        self._pending = b""

    def _line(self, data):
        text = decode(data).rstrip("\r\n")
        for written, shown in self._names:
            text = text.replace(written, shown)
        if text.strip():
            self.lines.append(text)
            self._emit_line(text)


def _pump(stream, name, chunks):
    for data in iter(lambda: stream.read1(4096), b""):
        chunks.put((name, data))
    chunks.put((name, None))


def run_program(command, feedback, names=None, environment=None):
    """Runs command (a list), its output going to the feedback as it comes,
    each text of names (the files and tables handed to the program) replaced
    by what it stands for (the user's layer); environment: variables set
    (or, None, removed) for the program (a password file). Returns the lines of standard
    output; a failed start, a non-zero exit or a cancel raises
    QgsProcessingException naming the program and quoting its standard
    error."""
    program = command[0]
    feedback.pushCommandInfo(subprocess.list2cmdline(command))
    try:
        process = subprocess.Popen(
            command,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            env=_environment(environment),
        )
    except OSError as error:
        raise QgsProcessingException(tr("Lancement impossible de {} : {}").format(program, error))
    with process:
        relays = _relay_until_exit(process, feedback, names)
        status = process.wait()
    if feedback.isCanceled():
        raise QgsProcessingException(tr("{} interrompu").format(program))
    if status != 0:
        quoted = "\n".join(relays["err"].lines[-_QUOTED_ERROR_LINES:])
        raise QgsProcessingException(
            tr("{} s'est arrêté en erreur (code {}){}").format(program, status, " :\n" + quoted if quoted else "")
        )
    return relays["out"].lines


def _environment(changes):
    """The program's environment: this process's with changes (a value of
    None removes the variable); None when nothing changes."""
    if not changes:
        return None
    environment = dict(os.environ)
    for name, value in changes.items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    return environment


def _relay_until_exit(process, feedback, names):
    """Relays both streams until the program closes them, stopping the
    program when the user cancels."""
    relays = {
        "out": _StreamRelay(feedback.pushInfo, feedback.setProgress, names),
        "err": _StreamRelay(feedback.pushWarning, names=names),
    }
    chunks = queue.Queue()
    readers = [
        threading.Thread(target=_pump, args=(process.stdout, "out", chunks), daemon=True),
        threading.Thread(target=_pump, args=(process.stderr, "err", chunks), daemon=True),
    ]
    for reader in readers:
        reader.start()
    open_streams = len(readers)
    while open_streams:
        if feedback.isCanceled() and process.poll() is None:
            process.terminate()
        try:
            name, data = chunks.get(timeout=_POLL_SECONDS)
        except queue.Empty:
            continue
        if data is None:
            relays[name].close()
            open_streams -= 1
        else:
            relays[name].feed(data)
    return relays
