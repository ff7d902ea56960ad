# Placement helpers shared by the placing tools.


def bbox_union(boxes):
    """The smallest (x0, y0, x1, y1) box holding every box given; None for none."""
    boxes = list(boxes)
    if not boxes:
        return None
    return (min(b[0] for b in boxes), min(b[1] for b in boxes),
            max(b[2] for b in boxes), max(b[3] for b in boxes))
