"""Writes peloran.html: the page with its style, its script and the source
of its Web Worker (the engine compiled by emscripten, the calls into it and
the worker's own script) written into it, so that one file holds all.

Usage: assemble_page.py SOURCE_DIR ENGINE_JS OUTPUT_HTML
"""
import pathlib
import re
import sys

# Where each part goes in page.html.
PLACES = {
    "/*@PAGE_STYLE@*/": ["page.css"],
    "/*@WORKER_SOURCE@*/": ["ENGINE", "engine_calls.js", "worker.js"],
    "/*@PAGE_SCRIPT@*/": ["option_help.js", "page.js"],
}


def main():
    source, engine, output = (pathlib.Path(a) for a in sys.argv[1:4])
    page = (source / "page.html").read_text(encoding="utf-8")
    for place, parts in PLACES.items():
        texts = []
        for part in parts:
            path = engine if part == "ENGINE" else source / part
            text = path.read_text(encoding="utf-8")
            # The text of a script element ends at the first "</script".
            if re.search(r"</script", text, re.IGNORECASE):
                sys.exit(f"{path}: holds </script, which would end the page's script")
            texts.append(text)
        page = page.replace(place, "\n".join(texts), 1)
    output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
