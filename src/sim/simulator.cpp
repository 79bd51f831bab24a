// placeholder, replaced as the code lands
