"""The web build played by touch alone, in a phone-sized page with Chromium's touch emulation:
a tap on the name box brings up the page's text field (the device's keyboard) and the name
typed reaches the game; a tap on a seen cell travels there; a tap on the panel's "i) inventory"
opens the use list and a tap on its first line wears or takes off the dagger."""
import time

from browser_common import Failure

PHONE = (844, 390)  # a phone on its side, in CSS pixels
NAME_ROW = (288, 376, 34 * 16, 16)  # the name entry's row, in the picture's pixels
HERO = (32 * 16, 22 * 16)  # the hero's cell
INVENTORY_ROW = (1024 + 3 * 16, 37 * 16 + 8)  # "i) inventory" on the panel, its middle
FIRST_LINE = (64, 312, 57 * 16, 16)  # the use list's first line
USE_TITLE = (64, 280, 57 * 16, 16)

CANVAS_PLACE = ('(r => [r.x, r.y, r.width, r.height])'
                '(document.getElementById("canvas").getBoundingClientRect())')


def tap(page, x, y, hold=0.0):
    """A finger down and up on the picture's point (x, y), through the canvas's place."""
    left, top, width, height = page.evaluate(CANVAS_PLACE)
    point = {'x': left + (x + 0.5) * width / 1280, 'y': top + (y + 0.5) * height / 720}
    since = page.evaluate('Module.frames')
    page.call('Input.dispatchTouchEvent', type='touchStart', touchPoints=[point])
    if hold:
        time.sleep(hold)
    page.call('Input.dispatchTouchEvent', type='touchEnd', touchPoints=[])
    page.settle(since)


def changed_after(page, region, action, wait=0.0):
    before = page.screenshot(*region).rgb
    action()
    if wait:
        time.sleep(wait)
        page.settle()
    return page.screenshot(*region).rgb != before


def fresh_tab(run, browser):
    """run.page closed (which keeps its game) and a tab on an empty player folder in its place."""
    errors = run.page.errors
    browser.close_tab(run.page)
    run.page = page = browser.open_tab()
    page.errors += errors
    page.call('Storage.clearDataForOrigin', origin=browser.url.rstrip('/'),
              storageTypes='indexeddb,local_storage')
    return page


def plays_by_touch(run, browser, url, start_page):
    """A new game in a tab of its own; after it, another fresh tab is run.page."""
    page = fresh_tab(run, browser)
    page.call('Emulation.setDeviceMetricsOverride', width=PHONE[0], height=PHONE[1],
              deviceScaleFactor=1, mobile=False)
    page.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=1)
    start_page(page, url, 'the game in a phone-sized page')

    # The name box: the page's text field takes the focus, and the letters typed show.
    tap(page, NAME_ROW[0] + 100, NAME_ROW[1] + 8)
    if page.evaluate('document.activeElement.id') != 'keyboard':
        raise Failure('a tap on the name box focused %r, not the text field' %
                      page.evaluate('document.activeElement.id'))
    if not changed_after(page, NAME_ROW, lambda: [page.press(k) for k in 'bob']):
        raise Failure('the name typed into the focused field did not show in the name box')
    page.press('Enter')

    # A tap on a seen cell a few steps away: the hero travels (the view around it moves). The
    # game's dungeon is the time's: where walls hide every such cell, or a creature next to the
    # hero holds travel back, a tap on a neighbouring cell takes one step all the same.
    around = (HERO[0] - 7 * 16, HERO[1] - 7 * 16, 15 * 16, 15 * 16)
    far = ((4, 0), (-4, 0), (0, 4), (0, -4), (3, 3), (-3, -3), (3, -3), (-3, 3))
    near = ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1), (-1, 1))
    for dx, dy in far + near:
        if changed_after(page, around, lambda: tap(page, HERO[0] + dx * 16 + 8,
                                                     HERO[1] + dy * 16 + 8), wait=1.0):
            break
    else:
        raise Failure('no tap on a cell around the hero moved it')

    # The inventory row of the panel, then the first line of the use list.
    if not changed_after(page, USE_TITLE, lambda: tap(page, *INVENTORY_ROW)):
        raise Failure('a tap on i) inventory opened no box')
    if not changed_after(page, FIRST_LINE, lambda: tap(page, FIRST_LINE[0] + 160,
                                                        FIRST_LINE[1] + 8)):
        raise Failure('a tap on the use list\'s first line changed nothing')
    page.press('Escape')
    page.call('Emulation.setTouchEmulationEnabled', enabled=False)
    fresh_tab(run, browser)


PHONE_SCREENS = ((844, 390), (390, 844))  # on its side and upright, in CSS pixels, 3 a point
DENSITY = 3
# The name typed as a phone's keyboard composes it: a letter too many, erased, then the last.
PHONE_WORDS = ['a', 'as', 'asx', 'as', 'ash']
KEYBOARD_FOCUSED = 'document.activeElement === document.getElementById("keyboard")'


def plays_on_a_phone(run, browser, url, start_page, canvas_fits, seen_look, line_becomes):
    """A new game on a phone's screen (Chromium's emulation, touch, 3 pixels a point): the
    picture fills the screen upright and on its side; a tap on the name box focuses the text
    field, the name comes as a phone's keyboard sends it (key code 229 and composed text), the
    field lets go once the name is given; a long press on a seen cell away from the hero draws
    that cell's look, the line a hover there draws."""
    page = fresh_tab(run, browser)
    page.call('Emulation.setTouchEmulationEnabled', enabled=True, maxTouchPoints=1)
    for width, height in PHONE_SCREENS:
        page.call('Emulation.setDeviceMetricsOverride', width=width, height=height,
                  deviceScaleFactor=DENSITY, mobile=True)
        start_page(page, url, 'the game on a phone\'s screen of %d x %d' % (width, height))
        canvas_fits(page, width, height, DENSITY)
    page.call('Emulation.setDeviceMetricsOverride', width=PHONE_SCREENS[0][0],
              height=PHONE_SCREENS[0][1], deviceScaleFactor=DENSITY, mobile=True)
    page.settle()
    canvas_fits(page, PHONE_SCREENS[0][0], PHONE_SCREENS[0][1], DENSITY)

    tap(page, NAME_ROW[0] + 100, NAME_ROW[1] + 8)
    if not page.evaluate(KEYBOARD_FOCUSED):
        raise Failure('a tap on the name box left the text field unfocused')
    page.type_as_phone(PHONE_WORDS)
    page.settle()
    page.press('Enter')
    run.expect_match('play', 'name_in_panel')
    if page.evaluate(KEYBOARD_FOCUSED):
        raise Failure('the text field keeps the focus (and a phone its keyboard) in play')

    (x, y), pressed = seen_look(run, lambda x, y: tap(page, x, y, hold=1.5), 'a long press',
                                lambda: page.press('Escape'))
    # The hover's line there: the mouse, which the emulation leaves as it is.
    left, top, width, height = page.evaluate(CANVAS_PLACE)
    page.call('Input.dispatchMouseEvent', type='mouseMoved', x=left + (x + 0.5) * width / 1280,
              y=top + (y + 0.5) * height / 720)
    page.settle()
    region = run.regions[('look_unseen', 'look_line')]
    if not line_becomes(page, region, lambda line: line == pressed):
        raise Failure('a long press at (%d, %d) shows another line than the hover there' % (x, y))
    page.call('Emulation.setTouchEmulationEnabled', enabled=False)
    fresh_tab(run, browser)
