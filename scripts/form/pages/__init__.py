# One module per stacked page; see generate.py.
