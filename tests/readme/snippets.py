#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the README's code blocks as a reader would, taken from README.md itself.

    snippets.py README BUILD PREFIX WORK NAME

NAME is one of the checks below; each claims the blocks of one section, and
`claimed` fails when a block of the README is claimed by none, so a new
example cannot go unchecked. BUILD is the build tree (its exporter), PREFIX
an install of it (the headers, libraries, CMake and pkg-config files).
Compiler and linker flags for the sanitizer build come in CXXFLAGS and
LDFLAGS, which CMake and the shell examples both honour.
"""
import os
import re
import shlex
import shutil
import socket
import subprocess
import sys

EAN13 = "EAN-13:4006381333931"


def fail(message):
    print(f"snippets.py: {message}", file=sys.stderr)
    sys.exit(1)


def blocks(readme):
    """(section heading, language, text) of every fenced block."""
    section, found, fence = "", [], None
    for line in open(readme, encoding="utf-8").read().splitlines():
        if fence is not None:
            if line.startswith("```"):
                found.append((section, fence[0], "\n".join(fence[1]) + "\n"))
                fence = None
            else:
                fence[1].append(line)
        elif line.startswith("```"):
            fence = (line[3:].strip(), [])
        elif line.startswith("## "):
            section = line[3:].strip()
    if fence is not None:
        fail("a code block is not closed")
    return found


def of_section(all_blocks, section, languages):
    got = [(lang, text) for s, lang, text in all_blocks if s == section]
    if [lang for lang, _ in got] != languages:
        fail(f"section '{section}' holds blocks {[l for l, _ in got]}, expected {languages}")
    return [text for _, text in got]


def run(command, cwd, env=None, expect_ok=True):
    result = subprocess.run(command, cwd=cwd, env=env, shell=isinstance(command, str),
                            executable="/bin/bash" if isinstance(command, str) else None,
                            capture_output=True, text=True, errors="replace")
    if expect_ok and result.returncode != 0:
        fail(f"'{command}' exited {result.returncode}: {result.stdout}{result.stderr}")
    return result


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def libdir_of(prefix):
    for root, _, files in os.walk(prefix):
        if "qelvo-tbarcode.pc" in files:
            return os.path.dirname(root)
    fail(f"no qelvo-tbarcode.pc under {prefix}")


def zbar_reads(picture, expected):
    got = run(["zbarimg", "--quiet", "--nodbus", picture], cwd=os.path.dirname(picture),
              expect_ok=False).stdout.strip()
    if got != expected:
        fail(f"{picture} reads as '{got}', not '{expected}'")


def check_commands(text, where):
    """Shell lines for a reader's own machine: valid, and none needs sudo."""
    run(["bash", "-n", "-c", text], cwd="/")
    for line in text.splitlines():
        if re.match(r"\s*sudo\b", line):
            fail(f"{where}: '{line}' needs sudo, which a root-only Debian lacks")


def two_commands(ctx):
    (text,) = of_section(ctx["blocks"], "Two commands", ["sh"])
    check_commands(text, "Two commands")
    for line in text.splitlines():
        script = line.split("#")[0].strip()
        path = os.path.join(ctx["source"], script)
        if not os.access(path, os.X_OK):
            fail(f"'{script}' is not an executable script of the source tree")


def exporter(ctx):
    """Each line in a folder where build/ is the build tree; a line whose
    comment says "refused" exits 1 or 2 (data or usage) with a message and
    writes nothing, every other exits 0
    and writes what it names with -o."""
    (text,) = of_section(ctx["blocks"], "The exporter", ["sh"])
    work = fresh(os.path.join(ctx["work"], "exporter"))
    os.symlink(ctx["build"], os.path.join(work, "build"))
    for line in text.splitlines():
        command, _, comment = line.partition("  #")
        refused = comment.strip().startswith("refused")
        words = shlex.split(command)
        output = words[words.index("-o") + 1] if "-o" in words else None
        target = os.path.join(work, output) if output else None
        # Files are written whole through a rename: a new inode.
        stamp = lambda: (lambda st: (st.st_ino, st.st_mtime_ns, st.st_size))(os.stat(target))
        before = stamp() if target and os.path.exists(target) else None
        result = run(line, cwd=work, expect_ok=False)
        if refused:
            if result.returncode not in (1, 2) or not result.stderr.strip():
                fail(f"'{line}' exited {result.returncode} without a message, not refused")
            after = stamp() if target and os.path.exists(target) else None
            if after != before:
                fail(f"'{line}' was refused but wrote {output}")
        else:
            if result.returncode != 0:
                fail(f"'{line}' exited {result.returncode}: {result.stderr}")
            if output and "%" not in output and not os.path.getsize(os.path.join(work, output)):
                fail(f"'{line}' wrote no {output}")
    zbar_reads(os.path.join(work, "label.png"), "CODE-128:Hello 128")
    numbered = sorted(os.listdir(os.path.join(work, "out")))
    if numbered != ["00001.png", "00002.png", "00003.png"]:
        fail(f"the batch wrote {numbered}")


def matrix_symbols(ctx):
    """Each line in a folder where build/ is the build tree exits 0 and writes
    what it names with -o; zbar reads the QR Code."""
    (text,) = of_section(ctx["blocks"], "Matrix symbols", ["sh"])
    work = fresh(os.path.join(ctx["work"], "matrix"))
    os.symlink(ctx["build"], os.path.join(work, "build"))
    for line in text.splitlines():
        command, _, _ = line.partition("  #")
        words = shlex.split(command)
        result = run(line, cwd=work, expect_ok=False)
        if result.returncode != 0:
            fail(f"'{line}' exited {result.returncode}: {result.stderr}")
        if "-o" in words and not os.path.getsize(os.path.join(work, words[words.index("-o") + 1])):
            fail(f"'{line}' wrote nothing")
    zbar_reads(os.path.join(work, "qr.png"), "QR-Code:https://example.com/")


def program(ctx, name, source, target="Qelvo::qtcanvas"):
    """Builds one C++ file on an installed library through find_package."""
    work = fresh(os.path.join(ctx["work"], name))
    with open(os.path.join(work, f"{name}.cpp"), "w") as f:
        f.write(source)
    with open(os.path.join(work, "CMakeLists.txt"), "w") as f:
        f.write(f"cmake_minimum_required(VERSION 3.25)\nproject({name} LANGUAGES CXX)\n"
                "set(CMAKE_CXX_STANDARD 20)\n"
                "find_package(QelvoBarcode 2.0 REQUIRED)\n"
                f"add_executable({name} {name}.cpp)\n"
                f"target_link_libraries({name} PRIVATE {target})\n")
    env = dict(ctx["env"], CMAKE_PREFIX_PATH=ctx["prefix"])
    run(["cmake", "-S", ".", "-B", "build"], cwd=work, env=env)
    run(["cmake", "--build", "build"], cwd=work, env=env)
    return work


def engine_in_brief(ctx):
    """The Qt program, read back; the encoded symbol's program, whose data
    and caption are printed, and whose scenes are not empty."""
    source, symbol = of_section(ctx["blocks"], "The engine in brief", ["cpp", "cpp"])
    work = program(ctx, "brief", source)
    run(["build/brief", "-platform", "offscreen"], cwd=work, env=ctx["env"])
    zbar_reads(os.path.join(work, "brief.png"), EAN13)

    work = program(ctx, "symbol", symbol, "Qelvo::tbarcode")
    libdir = libdir_of(ctx["prefix"])
    printed = run(["build/symbol"], cwd=work, env=dict(ctx["env"], LD_LIBRARY_PATH=libdir)).stdout.split()
    if len(printed) != 4 or printed[:2] != ["4006381333931", "400638133393"] or "0" in printed[2:]:
        fail(f"the symbol program printed {printed}")


def use_the_engine(ctx):
    """The CMake project, its label.cpp and the commands that build and read
    it; the engine-only program through pkg-config; the drawing library's
    PNG and PDF."""
    cmake_text, label, commands, lines, pictures = of_section(
        ctx["blocks"], "Use the engine in your program", ["cmake", "cpp", "sh", "sh", "cpp"])
    work = fresh(os.path.join(ctx["work"], "label"))
    with open(os.path.join(work, "CMakeLists.txt"), "w") as f:
        f.write(cmake_text)
    first = label.splitlines()[0]
    if first != "// label.cpp":
        fail(f"the label program starts with '{first}', not its file name")
    with open(os.path.join(work, "label.cpp"), "w") as f:
        f.write(label)
    env = dict(ctx["env"], CMAKE_PREFIX_PATH=ctx["prefix"])
    reading = run(commands, cwd=work, env=env).stdout.strip().splitlines()[-1:]
    if reading != [EAN13]:
        fail(f"the label reads as {reading}, not '{EAN13}'")

    work = fresh(os.path.join(ctx["work"], "lines"))
    libdir = libdir_of(ctx["prefix"])
    env = dict(ctx["env"], PKG_CONFIG_PATH=os.path.join(libdir, "pkgconfig"), LD_LIBRARY_PATH=libdir)
    if "LDFLAGS" in env or "CXXFLAGS" in env:
        lines = lines.replace("c++ -std=c++20", f"c++ {env.get('CXXFLAGS', '')} {env.get('LDFLAGS', '')} -std=c++20")
    result = run(lines, cwd=work, env=env)
    if not re.fullmatch(r"\d+\.\d+\.\d+ [0-9A-Fa-f]{30,}", result.stdout.strip()):
        fail(f"the lines program printed '{result.stdout.strip()}'")

    work = program(ctx, "pictures", pictures, "Qelvo::drawing")
    env = dict(ctx["env"], LD_LIBRARY_PATH=libdir)
    run(["build/pictures"], cwd=work, env=env)
    run(["pdftoppm", "-r", "300", "-png", "-singlefile", "book.pdf", "book-pdf"], cwd=work)
    for picture in ("book.png", "book-pdf.png"):
        got = run(["zbarimg", "--quiet", "--nodbus", "-Sean5.enable=1", picture], cwd=work,
                  expect_ok=False).stdout.split()
        if sorted(got) != ["EAN-13:9780143007234", "EAN-5:51299"]:
            fail(f"{picture} reads as {got}")


def label_service(ctx):
    """The service's commands against the build's server, on a free port of
    the loopback instead of 8080, which the test then stops by its PID; the
    label it served reads as the EAN-13 asked for."""
    (text,) = of_section(ctx["blocks"], "The label service", ["sh"])
    work = fresh(os.path.join(ctx["work"], "service"))
    os.symlink(ctx["build"], os.path.join(work, "build"))
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = str(probe.getsockname()[1])
    start = "build/server/qelvo-barcode-server &"
    if start not in text or "8080" not in text:
        fail(f"the service's block no longer starts the server with '{start}' on 8080")
    script = text.replace(start, f"build/server/qelvo-barcode-server --listen 127.0.0.1:{port} --quiet &\n"
                          "server=$!; trap 'kill $server; wait $server' EXIT\n"
                          "for _ in $(seq 100); do curl -sf -o /dev/null http://127.0.0.1:PORT/healthz && break; "
                          "sleep 0.1; done").replace("8080", port).replace("PORT", port)
    run(script, cwd=work, env=ctx["env"])
    zbar_reads(os.path.join(work, "ean.png"), EAN13)
    if not open(os.path.join(work, "labels.pdf"), "rb").read(5) == b"%PDF-":
        fail("the batch gave no PDF")


def install(ctx):
    """Commands for the reader's own machine, which a test does not run as
    written (they build the whole project again and install as root): they
    are valid shell and need no sudo. The package round trip runs the
    Debian ones for real."""
    for text in of_section(ctx["blocks"], "Install", ["sh", "sh"]):
        check_commands(text, "Install")


CHECKS = {
    "two-commands": two_commands,
    "exporter": exporter,
    "engine-in-brief": engine_in_brief,
    "use-the-engine": use_the_engine,
    "install": install,
    "label-service": label_service,
    "matrix-symbols": matrix_symbols,
}
SECTIONS = {"Two commands", "The exporter", "The engine in brief", "Use the engine in your program", "Install",
            "The label service", "Matrix symbols"}


def claimed(ctx):
    for section, lang, _ in ctx["blocks"]:
        if section not in SECTIONS:
            fail(f"a {lang or 'plain'} block in section '{section}' is checked by no test here")


CHECKS["claimed"] = claimed


def main():
    if len(sys.argv) != 6 or sys.argv[5] not in CHECKS:
        fail(f"usage: snippets.py README BUILD PREFIX WORK {'|'.join(CHECKS)}")
    readme, build, prefix, work, name = sys.argv[1:]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env["XDG_RUNTIME_DIR"] = fresh(os.path.join(work, name + "-runtime"))
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    ctx = {"blocks": blocks(readme), "source": os.path.dirname(os.path.abspath(readme)),
           "build": os.path.abspath(build), "prefix": os.path.abspath(prefix),
           "work": os.path.abspath(work), "env": env}
    CHECKS[name](ctx)


if __name__ == "__main__":
    main()
