"""The product's screens (fills, library grid, release, tour, theme menu) in each theme at the
editor's opening and smallest sizes, as the app's own view draws them, saved as PNG files;
and the colour each drop-down list on the fills screen is drawn in, which must be the theme's.
The page is driven through WebKit's inspector over one connection and the screen read
through the X server, so the whole round takes seconds.

  product_screens.py INSPECTOR_PORT APP_WINDOW FOLDER

Prints "FAIL: ..." for each fault and exits 1 when there was one."""
import os
import subprocess
import sys

from Xlib import X, display

import embedded_view
import page_inspector

SIZES = [(1020, 810), (760, 560)]  # the editor's: the view and the 34-pixel native strip below it
THEMES = {"dark": ("Original", (27, 22, 14)), "aurora": ("Aurora", (20, 26, 46)), "cool-light": ("Cool Light", (244, 245, 247))}

BUTTON = "[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === {0!r} || b.getAttribute('aria-label') === {0!r})"
MENU = "document.querySelector('[role=menu]')"
IMAGES_SHOWN = "[...document.querySelectorAll('{} img')].every((i) => i.complete)"
LISTS = ("[...document.querySelectorAll('select')].map((s) => s.getBoundingClientRect())"
         ".filter((r) => r.width > 0 && r.bottom > 0 && r.top < innerHeight).map((r) => [Math.round(r.x) + 2, Math.round(r.y + r.height / 2)])")

failures = []


def fail(text):
    failures.append(text)
    print(f"FAIL: {text}", flush=True)


class Screens:
    def __init__(self, page, window, folder):
        self.page, self.folder = page, folder
        self.screen = display.Display()
        self.root = self.screen.screen().root
        self.window = self.screen.create_resource_object("window", window)
        self.plug = embedded_view.find_plug(self.window, self.screen.intern_atom("_XEMBED_INFO"))

    def click(self, element):
        return self.page.evaluate(f"(() => {{ const e = ({element}); if (!e) return false; e.click(); return true; }})()")

    def until(self, expression, what):
        if not page_inspector.wait_for(self.page, expression, 10):
            fail(what)
            return False
        return True

    def origin(self, window):
        at = window.translate_coords(self.root, 0, 0)
        return -at.x, -at.y

    def shot(self, name):
        x, y = self.origin(self.window)
        size = self.window.get_geometry()
        subprocess.run(["import", "-window", "root", "-crop", f"{size.width}x{size.height}+{x}+{y}", "+repage",
                        os.path.join(self.folder, f"{name}.png")], check=True)

    def colour(self, x, y):
        pixel = self.root.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
        return pixel[2], pixel[1], pixel[0]

    def resize(self, width, height):
        view = self.page.evaluate("[innerWidth, innerHeight + 34]")
        size = self.window.get_geometry()
        self.window.configure(width=width + size.width - view[0], height=height + size.height - view[1])
        self.screen.sync()
        self.until(f"innerWidth === {width} && innerHeight + 34 === {height}", f"the editor did not take the size {width}x{height}")

    def choose(self, theme):
        label = THEMES[theme][0]
        return (self.click(BUTTON.format("Theme settings")) and self.until(f"!!{MENU}", "the theme menu did not open")
                and self.click(f"[...{MENU}.querySelectorAll('button')].find((b) => b.textContent.includes({label!r}))")
                and self.until(f"document.documentElement.dataset.theme === {theme!r} && !{MENU}", f"choosing {label} did not apply it"))

    def lists_in_theme(self, theme, size):
        x0, y0 = self.origin(self.plug)
        expected = THEMES[theme][1]
        for x, y in self.page.evaluate(LISTS):
            drawn = self.colour(x0 + x, y0 + y)
            if any(abs(a - b) > 4 for a, b in zip(drawn, expected)):
                fail(f"a drop-down list is drawn in {drawn}, not the {theme} theme's {expected} ({size})")

    def take(self):
        for width, height in SIZES:
            self.resize(width, height)
            for theme in THEMES:
                name = f"{theme}-{width}x{height}"
                if not self.choose(theme):
                    continue
                self.click(BUTTON.format("Theme settings"))
                self.until(f"!!{MENU}", "the theme menu did not open")
                self.shot(f"{name}-theme-menu")
                self.click(BUTTON.format("Theme settings"))

                self.click(BUTTON.format("Fills"))
                self.page.evaluate("scrollTo(0, 0)")
                self.until(f"!!document.querySelector('[data-testid=fills-panel]') && !{MENU}", "no fills screen")
                self.shot(f"{name}-fills")
                self.lists_in_theme(theme, f"{width}x{height}")

                self.click(BUTTON.format("Product tour"))
                self.until("!!document.querySelector('[role=dialog]')", "the tour did not open")
                self.shot(f"{name}-tour")
                self.click(BUTTON.format("Skip"))

                self.click(BUTTON.format("Orrest Library"))
                self.click(BUTTON.format("← All packs"))
                self.until(f"document.querySelectorAll('.grid img').length > 0 && {IMAGES_SHOWN.format('.grid')}",
                           "the library grid did not show its artwork")
                self.shot(f"{name}-library-grid")
                self.click("document.querySelector('.grid > button')")
                self.until(f"!!{BUTTON.format('← All packs')} && {IMAGES_SHOWN.format('')}", "no release opened")
                self.shot(f"{name}-release")
        self.choose("dark")
        self.resize(*SIZES[0])


def main(argv):
    port, window, folder = int(argv[1]), int(argv[2], 16), argv[3]
    os.makedirs(folder, exist_ok=True)
    page = page_inspector.connect(port, 30)
    if page is None:
        fail("the page was not inspectable")
        return 1
    try:
        Screens(page, window, folder).take()
    finally:
        page.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
