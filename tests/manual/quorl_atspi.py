# Quorl's accessible objects as a screen reader finds them over AT-SPI, for the manual scripts' Python (x-session.sh
# puts this folder on its path).
import pyatspi


def application():
    """Quorl's application on the accessibility bus, or None while it is not there."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app and app.name.lower().startswith("quorl"):
            return app
    return None


def find(node, matches, deepest=40, widest=None, depth=0):
    """The first object at or below node that matches, depth first, no more than deepest levels down. An object
    with more than widest children (the grid's cells: a call over the bus each) is not looked into."""
    if node is None or depth > deepest:
        return None
    if matches(node):
        return node
    if widest is not None and node.childCount > widest:
        return None
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), matches, deepest, widest, depth + 1)
        if found:
            return found
    return None
