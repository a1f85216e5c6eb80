// Qt side of the file layer.
