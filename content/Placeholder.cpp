// Content library anchor; real content registers its templates from here.
