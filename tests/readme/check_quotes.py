#!/usr/bin/env python3
"""The program's texts that the README and docs/ quote are the program's.

A quotation of the program's own words (a message, a box's question, a
button's caption) is written between typographic quotes, “like this”; other
quotes ("..." for a typed value, a file name, an example) are the writer's
own and are not checked. Each marked quotation must be found among the
program's texts: the string literals of its sources (app/, pages/,
dialogs/, forms/, core/, worker/, link/; adjacent literals joined) and the
texts of its forms (.ui). In a quotation, <anything> stands for a part the
program fills in (a setting's name, a number); in a literal, %1, %2, ...
do. A quotation is a whole text or a part of one, with <...> where the
text has %1; or a whole text with its %1 filled in.

    check_quotes.py ROOT            check; names every quotation not found
    check_quotes.py ROOT --list     every marked quotation, found or not
"""
import html
import pathlib
import re
import sys

SOURCE_DIRS = ("app", "pages", "dialogs", "forms", "core", "worker", "link")
DOCUMENTS = ("README.md", "docs")
MARKED = re.compile(r"“([^”]+)”")

# A C++ string literal, with an optional encoding prefix; raw strings are
# not used for texts here.
LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": "\n", "t": "\t", '"': '"', "'": "'", "\\": "\\", "r": "\r", "0": "\0", "?": "?"}


def unescape(body):
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        nxt = body[i + 1]
        if nxt == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            out.append(chr(int(m.group(0), 16)))
            i += 2 + len(m.group(0))
        elif nxt in "uU":
            width = 4 if nxt == "u" else 8
            out.append(chr(int(body[i + 2:i + 2 + width], 16)))
            i += 2 + width
        elif nxt.isdigit():
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            out.append(chr(int(m.group(0), 8)))
            i += 1 + len(m.group(0))
        else:
            out.append(ESCAPES.get(nxt, nxt))
            i += 2
    return "".join(out)


def strip_comments(text):
    # Comments out, literals kept (a "//" inside a literal stays).
    out = []
    i = 0
    n = len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif text[i] == '"':
            m = LITERAL.match(text, i)
            if not m:
                out.append(text[i])
                i += 1
                continue
            out.append(m.group(0))
            i = m.end()
        elif text[i] == "'":
            m = re.match(r"'(?:[^'\\\n]|\\.)*'", text[i:])
            step = len(m.group(0)) if m else 1
            out.append(text[i:i + step])
            i += step
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def source_texts(path):
    text = strip_comments(path.read_text(encoding="utf-8", errors="replace"))
    texts = []
    run = []
    last_end = None
    for m in LITERAL.finditer(text):
        between = text[last_end:m.start()] if last_end is not None else None
        # Adjacent literals ("a" "b", or across lines) are one text; a
        # QStringLiteral( or tr( between them is not adjacency.
        if run and between is not None and between.strip() == "":
            run.append(unescape(m.group(1)))
        else:
            if run:
                texts.append("".join(run))
            run = [unescape(m.group(1))]
        last_end = m.end()
    if run:
        texts.append("".join(run))
    return texts


def form_texts(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    return [html.unescape(m.group(1)) for m in re.finditer(r"<string[^>]*>(.*?)</string>", text, re.S)]


def program_texts(root):
    texts = set()
    for folder in SOURCE_DIRS:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix in (".cpp", ".h"):
                texts.update(source_texts(path))
            elif path.suffix == ".ui":
                texts.update(form_texts(path))
    return texts


def quotations(root):
    found = []
    for entry in DOCUMENTS:
        path = root / entry
        files = sorted(path.rglob("*.md")) if path.is_dir() else [path]
        for doc in files:
            if not doc.is_file():
                continue
            text = doc.read_text(encoding="utf-8")
            for m in MARKED.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                # A quotation broken over lines in the document is one line of text.
                quote = re.sub(r"\s*\n\s*", " ", m.group(1))
                found.append((doc.relative_to(root), line, quote))
    return found


def normalised(text):
    # Line breaks and runs of spaces as one space; a form's rich text as its words.
    text = re.sub(r"<[^>]+>", " ", text) if "<html>" in text or "<p" in text else text
    return re.sub(r"\s+", " ", text).strip()


PLACEHOLDER = "\0"


class Texts:
    def __init__(self, texts):
        self.plain = [normalised(t) for t in texts if t.strip()]
        # Each text with its filled-in parts (%1, %2, ...) as one mark.
        self.marked = "\n".join(re.sub(r"%[0-9]+", PLACEHOLDER, t) for t in self.plain)
        self.patterns = []
        for t in self.plain:
            pieces = re.split(r"%[0-9]+", t)
            # A text that is mostly filled in ("%1: %2") says nothing of a
            # quotation; one with enough words of its own can.
            if len(pieces) > 1 and sum(len(p.strip()) for p in pieces) >= 8:
                # A filled-in part is a value or a name, not the end of a
                # sentence and more.
                fill = r"(?:(?![.!?] ).)+?"
                self.patterns.append(re.compile(fill.join(re.escape(p) for p in pieces)))

    def has(self, quote):
        quote = normalised(quote)
        # The quotation's own parts the program fills in, <like this>,
        # stand for a %1 of the text.
        canonical = re.sub(r"<[^<>]+>", PLACEHOLDER, quote)
        if canonical in self.marked:
            return True
        # A whole text with its parts filled in.
        return PLACEHOLDER not in canonical and any(p.fullmatch(quote) for p in self.patterns)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    texts = Texts(program_texts(root))
    quotes = quotations(root)
    if not quotes:
        print("no marked quotation in README.md or docs/: nothing would be checked")
        return 1
    missing = [(doc, line, q) for doc, line, q in quotes if not texts.has(q)]
    if "--list" in argv:
        for doc, line, q in quotes:
            print(f"{'ok     ' if (doc, line, q) not in missing else 'MISSING'} {doc}:{line}: “{q}”")
    for doc, line, q in missing:
        print(f"{doc}:{line}: “{q}” is not among the program's texts")
    print(f"{len(quotes) - len(missing)} of {len(quotes)} quoted program texts found")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
