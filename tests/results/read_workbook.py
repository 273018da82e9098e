"""Prints what an independent reader finds in a workbook, as JSON, for the report tests.

Usage: read_workbook.py WORKBOOK
"""
import json
import sys
import zipfile

import openpyxl


def side(border_side):
    color = border_side.color.rgb if border_side.color is not None else None
    return {"style": border_side.style, "color": color}


def cell_record(cell):
    return {
        "value": cell.value,
        "type": cell.data_type,
        "font": {"name": cell.font.name, "size": cell.font.sz, "bold": bool(cell.font.b)},
        "alignment": {
            "horizontal": cell.alignment.horizontal,
            "vertical": cell.alignment.vertical,
            "wrap": bool(cell.alignment.wrap_text),
        },
        "border": {
            "left": side(cell.border.left),
            "right": side(cell.border.right),
            "top": side(cell.border.top),
            "bottom": side(cell.border.bottom),
        },
    }


def main(path):
    with zipfile.ZipFile(path) as archive:
        broken = archive.testzip()
    # Opened by the reader itself, so that a workbook named .xls is not refused for its name.
    with open(path, "rb") as stream:
        workbook = openpyxl.load_workbook(stream)
    sheet = workbook.active
    fmt = sheet.sheet_format
    result = {
        "archiveIntact": broken is None,
        "sheets": workbook.sheetnames,
        "defaultColWidth": fmt.defaultColWidth,
        "defaultRowHeight": fmt.defaultRowHeight,
        "customColumnWidths": {
            key: dim.width for key, dim in sheet.column_dimensions.items() if dim.customWidth
        },
        "customRowHeights": {
            str(key): dim.height for key, dim in sheet.row_dimensions.items() if dim.customHeight
        },
        "frozenPanes": sheet.freeze_panes,
        "autoFilter": sheet.auto_filter.ref,
        "merged": sorted(str(r) for r in sheet.merged_cells.ranges),
        "maxRow": sheet.max_row,
        "maxColumn": sheet.max_column,
        "rows": [[cell_record(c) for c in row] for row in sheet.iter_rows()],
    }
    json.dump(result, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main(sys.argv[1])
