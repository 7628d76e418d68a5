#!/usr/bin/python3
"""Writes the toolbar icons into icons/ (light theme) and icons_dark/ (dark
theme) from one set of drawings with two colour schemes.

Run from the repository root: /usr/bin/python3 art/make_icons.py
"""
import os

LIGHT = dict(ink="#37474F", paper="#FFFFFF", blue="#1E88E5", blue_d="#1565C0",
             green="#2E7D32", leaf="#43A047", brown="#8D6E63", orange="#EF6C00",
             red="#D32F2F", folder="#FFCA28", faint="#90A4AE", sun="#F9A825")
DARK = dict(ink="#E0E0E0", paper="#3E3E42", blue="#64B5F6", blue_d="#90CAF9",
            green="#81C784", leaf="#66BB6A", brown="#BCAAA4", orange="#FFB74D",
            red="#EF5350", folder="#FFD54F", faint="#8A9BA5", sun="#FFD54F")

S = 'stroke-linecap="round" stroke-linejoin="round"'

ICONS = {
    "new_file": f'''
<path d="M6 2.5h8.5l4 4V21a.5.5 0 0 1-.5.5H6a.5.5 0 0 1-.5-.5V3a.5.5 0 0 1 .5-.5z" fill="{{paper}}" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M14.5 2.5v4h4" fill="none" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M12 10.5v7M8.5 14h7" stroke="{{green}}" stroke-width="2.2" {S}/>''',
    "open_file": f'''
<path d="M2.5 19V5.5a1 1 0 0 1 1-1h5l2 2h8a1 1 0 0 1 1 1V10" fill="none" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M2.5 19l3-8.5h16l-3 8.5z" fill="{{folder}}" stroke="{{ink}}" stroke-width="1.5" {S}/>''',
    "save_file": f'''
<path d="M4.5 3.5h12l3 3v13a1 1 0 0 1-1 1h-14a1 1 0 0 1-1-1v-15a1 1 0 0 1 1-1z" fill="{{blue}}" stroke="{{blue_d}}" stroke-width="1.4" {S}/>
<path d="M7.5 3.5v5h8v-5" fill="{{paper}}" stroke="{{blue_d}}" stroke-width="1.2" {S}/>
<rect x="12.5" y="4.6" width="1.6" height="2.8" fill="{{blue_d}}"/>
<path d="M6.5 20.5v-6.5h11v6.5" fill="{{paper}}" stroke="{{blue_d}}" stroke-width="1.2" {S}/>''',
    "import_txt": f'''
<path d="M9 2.5h7.5l4 4V21a.5.5 0 0 1-.5.5H9a.5.5 0 0 1-.5-.5v-4" fill="none" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M8.5 8V3a.5.5 0 0 1 .5-.5" fill="none" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M16.5 2.5v4h4" fill="none" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M13 10.5h4.5M13 13.5h4.5M11 16.5h6.5M11 7.5h3" stroke="{{faint}}" stroke-width="1.4" {S}/>
<path d="M2 12h8.5M7.5 9l3 3-3 3" fill="none" stroke="{{blue}}" stroke-width="2" {S}/>''',
    "import_dxf": f'''
<path d="M9 2.5h7.5l4 4V21a.5.5 0 0 1-.5.5H9a.5.5 0 0 1-.5-.5v-4" fill="none" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M8.5 8V3a.5.5 0 0 1 .5-.5" fill="none" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M16.5 2.5v4h4" fill="none" stroke="{{ink}}" stroke-width="1.5" {S}/>
<path d="M12 18.5l3-7 3.5 5z" fill="none" stroke="{{orange}}" stroke-width="1.4" {S}/>
<circle cx="15" cy="11.5" r="1.3" fill="{{orange}}"/>
<path d="M2 12h8.5M7.5 9l3 3-3 3" fill="none" stroke="{{blue}}" stroke-width="2" {S}/>''',
    "new_point": f'''
<path d="M10 8.5v3M10 16.5v3M4.5 14h3M12.5 14h3" stroke="{{ink}}" stroke-width="1.5" {S}/>
<circle cx="10" cy="14" r="2.6" fill="{{red}}" stroke="{{ink}}" stroke-width="1.2"/>
<path d="M18 2.5v7M14.5 6h7" stroke="{{green}}" stroke-width="2.2" {S}/>''',
    "edit_point_height": f'''
<circle cx="8" cy="16" r="2.6" fill="{{red}}" stroke="{{ink}}" stroke-width="1.2"/>
<path d="M3 21h18" stroke="{{faint}}" stroke-width="1.4" stroke-dasharray="2 2" {S}/>
<path d="M17 4v14M14 7l3-3 3 3M14 15l3 3 3-3" fill="none" stroke="{{blue}}" stroke-width="1.9" {S}/>
<path d="M10.5 16H13" stroke="{{ink}}" stroke-width="1.3" {S}/>''',
    "auto_contour": f'''
<path d="M4 15L7.5 4.5 17 3.5 21 11 16 20.5 6.5 20z" fill="none" stroke="{{blue}}" stroke-width="1.8" stroke-dasharray="3 2.2" {S}/>
<g fill="{{ink}}"><circle cx="4" cy="15" r="1.7"/><circle cx="7.5" cy="4.5" r="1.7"/><circle cx="17" cy="3.5" r="1.7"/>
<circle cx="21" cy="11" r="1.7"/><circle cx="16" cy="20.5" r="1.7"/><circle cx="6.5" cy="20" r="1.7"/>
<circle cx="11" cy="10" r="1.3"/><circle cx="14.5" cy="14" r="1.3"/><circle cx="9.5" cy="15.5" r="1.3"/></g>''',
    "structural_line": f'''
<path d="M3 19L9 9.5l6 5.5 6-10.5" fill="none" stroke="{{orange}}" stroke-width="2.2" {S}/>
<g fill="{{paper}}" stroke="{{ink}}" stroke-width="1.4"><circle cx="3.5" cy="18.5" r="1.9"/><circle cx="9" cy="9.5" r="1.9"/>
<circle cx="15" cy="15" r="1.9"/><circle cx="20.5" cy="5" r="1.9"/></g>''',
    "create_tin": f'''
<path d="M3 18L8 4l8.5 3L21 17l-9 4.5z" fill="{{leaf}}" fill-opacity="0.18" stroke="{{green}}" stroke-width="1.5" {S}/>
<path d="M8 4l3 8.5L3 18M11 12.5l5.5-5.5M11 12.5L21 17M11 12.5l1 9" fill="none" stroke="{{green}}" stroke-width="1.3" {S}/>
<g fill="{{ink}}"><circle cx="3" cy="18" r="1.5"/><circle cx="8" cy="4" r="1.5"/><circle cx="16.5" cy="7" r="1.5"/>
<circle cx="21" cy="17" r="1.5"/><circle cx="12" cy="21.5" r="1.5"/><circle cx="11" cy="12.5" r="1.5"/></g>''',
    "edit_tin_edge": f'''
<path d="M3 12L11 3.5 21 11 12 20.5z" fill="{{leaf}}" fill-opacity="0.15" stroke="{{green}}" stroke-width="1.5" {S}/>
<path d="M11 3.5L12 20.5" stroke="{{faint}}" stroke-width="1.4" stroke-dasharray="2 2.2" {S}/>
<path d="M3 12L21 11" stroke="{{orange}}" stroke-width="2.2" {S}/>
<g fill="{{ink}}"><circle cx="3" cy="12" r="1.6"/><circle cx="11" cy="3.5" r="1.6"/><circle cx="21" cy="11" r="1.6"/><circle cx="12" cy="20.5" r="1.6"/></g>''',
    "forest": f'''
<path d="M12 14.5v7" stroke="{{brown}}" stroke-width="2.4" {S}/>
<path d="M12 17.5l-3-2.5M12 16l2.5-2" stroke="{{brown}}" stroke-width="1.4" {S}/>
<circle cx="12" cy="9" r="6.5" fill="{{leaf}}" stroke="{{green}}" stroke-width="1.4"/>
<path d="M9.5 7.5a3 3 0 0 1 2.5-1.8" fill="none" stroke="{{paper}}" stroke-opacity="0.7" stroke-width="1.2" {S}/>''',
    "grass": f'''
<g fill="none" stroke="{{green}}" stroke-width="1.6" {S}>
<path d="M6 13V7.5M6 13C5.5 10.5 4.2 9 2.5 8.5M6 13c.5-2.5 1.8-4 3.5-4.5"/>
<path d="M16 10V4.5M16 10c-.5-2.5-1.8-4-3.5-4.5M16 10c.5-2.5 1.8-4 3.5-4.5"/>
<path d="M11 21.5V16M11 21.5c-.5-2.5-1.8-4-3.5-4.5M11 21.5c.5-2.5 1.8-4 3.5-4.5"/>
<path d="M19.5 20.5v-4M19.5 20.5c-.4-1.8-1.3-2.9-2.6-3.3M19.5 20.5c.4-1.8 1.3-2.9 2.6-3.3"/></g>''',
    "bushes": f'''
<path d="M3 18.5a3.6 3.6 0 0 1 2-6.6 4.2 4.2 0 0 1 7.6-.7 3.3 3.3 0 0 1 4.2 3.7A2.3 2.3 0 0 1 16 18.5z" fill="{{leaf}}" stroke="{{green}}" stroke-width="1.4" {S}/>
<path d="M14.5 10.5a3 3 0 0 1 5.6 1.2 2.8 2.8 0 0 1 .9 5.4" fill="none" stroke="{{green}}" stroke-width="1.4" {S}/>
<path d="M2.5 21h19" stroke="{{brown}}" stroke-width="1.5" {S}/>''',
    "cliff": f'''
<path d="M2.5 7.5h19" stroke="{{ink}}" stroke-width="1.8" {S}/>
<path d="M3.5 8l2 9.5 2-9.5M9 8l1.8 7 1.7-7M14 8l2 10 2-10M19 8l1.2 5 .9-5" fill="{{brown}}" stroke="{{brown}}" stroke-width="1.2" {S}/>''',
    "slope": f'''
<path d="M2.5 5h19" stroke="{{ink}}" stroke-width="1.8" {S}/>
<path d="M4 5.5v14M8 5.5v6M12 5.5v14M16 5.5v6M20 5.5v14" stroke="{{brown}}" stroke-width="1.6" {S}/>''',
    "undo": f'''
<path d="M9 14.5L4 9.5l5-5" fill="none" stroke="{{blue}}" stroke-width="2.2" {S}/>
<path d="M4.5 9.5h9.5a6 6 0 0 1 0 12H10" fill="none" stroke="{{blue}}" stroke-width="2.2" {S}/>''',
    "redo": f'''
<path d="M15 14.5l5-5-5-5" fill="none" stroke="{{blue}}" stroke-width="2.2" {S}/>
<path d="M19.5 9.5H10a6 6 0 0 0 0 12h4" fill="none" stroke="{{blue}}" stroke-width="2.2" {S}/>''',
    "zoom_in": f'''
<circle cx="10" cy="10" r="6.5" fill="{{paper}}" stroke="{{ink}}" stroke-width="1.8"/>
<path d="M15 15l6 6" stroke="{{ink}}" stroke-width="2.6" {S}/>
<path d="M10 7v6M7 10h6" stroke="{{blue}}" stroke-width="2" {S}/>''',
    "zoom_out": f'''
<circle cx="10" cy="10" r="6.5" fill="{{paper}}" stroke="{{ink}}" stroke-width="1.8"/>
<path d="M15 15l6 6" stroke="{{ink}}" stroke-width="2.6" {S}/>
<path d="M7 10h6" stroke="{{blue}}" stroke-width="2" {S}/>''',
    "zoom_in_box": f'''
<rect x="2.5" y="2.5" width="13" height="10" rx="0.5" fill="none" stroke="{{blue}}" stroke-width="1.6" stroke-dasharray="2.5 1.8"/>
<circle cx="14" cy="14" r="4.5" fill="{{paper}}" stroke="{{ink}}" stroke-width="1.7"/>
<path d="M17.3 17.3L21.5 21.5" stroke="{{ink}}" stroke-width="2.4" {S}/>
<path d="M14 12v4M12 14h4" stroke="{{blue}}" stroke-width="1.6" {S}/>''',
    "zoom_fit": f'''
<path d="M3 8V3h5M16 3h5v5M21 16v5h-5M8 21H3v-5" fill="none" stroke="{{ink}}" stroke-width="1.9" {S}/>
<rect x="7.5" y="7.5" width="9" height="9" rx="1" fill="{{blue}}" fill-opacity="0.25" stroke="{{blue}}" stroke-width="1.6"/>''',
    "language": f'''
<circle cx="12" cy="12" r="9" fill="none" stroke="{{blue}}" stroke-width="1.6"/>
<ellipse cx="12" cy="12" rx="4" ry="9" fill="none" stroke="{{blue}}" stroke-width="1.4"/>
<path d="M3.5 9h17M3.5 15h17M12 3v18" fill="none" stroke="{{blue}}" stroke-width="1.4" {S}/>''',
    "theme_dark": f'''
<path d="M20 14.5A8.5 8.5 0 1 1 9.5 4a7 7 0 0 0 10.5 10.5z" fill="{{ink}}" stroke="{{ink}}" stroke-width="1.4" {S}/>
<path d="M17 3.5v3M15.5 5h3" stroke="{{sun}}" stroke-width="1.4" {S}/>''',
    "theme": f'''
<circle cx="12" cy="12" r="4.5" fill="{{sun}}" stroke="{{sun}}" stroke-width="1"/>
<path d="M12 2v2.5M12 19.5V22M2 12h2.5M19.5 12H22M4.9 4.9l1.8 1.8M17.3 17.3l1.8 1.8M4.9 19.1l1.8-1.8M17.3 6.7l1.8-1.8" stroke="{{sun}}" stroke-width="1.9" {S}/>''',
}

LOGO = '''<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1">
<stop offset="0" stop-color="#26A69A"/><stop offset="1" stop-color="#1565C0"/></linearGradient></defs>
<rect x="2" y="2" width="44" height="44" rx="9" fill="url(#bg)"/>
<g fill="none" stroke="#FFFFFF" stroke-linecap="round" stroke-linejoin="round">
<path d="M8 36c6-3 9-11 16-12s11 4 17-1" stroke-opacity="0.55" stroke-width="1.6"/>
<path d="M8 28c5-2 8-9 14-10s9 1 13-3" stroke-opacity="0.75" stroke-width="2.2"/>
<path d="M14 18c3-1 5-5 9-5s6 1 8-1" stroke-opacity="0.55" stroke-width="1.6"/>
</g>
<g fill="none" stroke="#FFEB3B" stroke-width="1.8" stroke-linejoin="round">
<path d="M11 41L24 8l13 33z M24 8l-2 21 15 12 M22 29L11 41"/></g>
<g fill="#FFFFFF"><circle cx="24" cy="8" r="2.6"/><circle cx="11" cy="41" r="2.6"/><circle cx="37" cy="41" r="2.6"/><circle cx="22" cy="29" r="2.6"/></g>
</svg>
'''


def write(folder, name, body, colours):
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
           + body.format(**colours) + '\n</svg>\n')
    with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg)


def main():
    for folder, colours in (("icons", LIGHT), ("icons_dark", DARK)):
        os.makedirs(folder, exist_ok=True)
        for name, body in ICONS.items():
            write(folder, name, body, colours)
    with open(os.path.join("icons", "logo.svg"), "w", encoding="utf-8") as f:
        f.write(LOGO)


if __name__ == "__main__":
    main()
