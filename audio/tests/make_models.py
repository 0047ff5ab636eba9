"""Writes the tiny ONNX models the separation tests run, into the folder given.

Each takes the magnitude spectrogram "mag" (float, [1, 2, 2049, T]) and
answers "vocal_mag" or, for the faulty ones, something else.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13


def scalar(name, value):
    return numpy_helper.from_array(np.array(value, dtype=np.float32), name)


def save(folder, file_name, nodes, output, output_type=TensorProto.FLOAT, initializers=(), input_name="mag"):
    graph = helper.make_graph(
        nodes,
        file_name,
        [helper.make_tensor_value_info(input_name, TensorProto.FLOAT, [1, 2, 2049, "T"])],
        [helper.make_tensor_value_info(output, output_type, [1, 2, 2049, None])],
        initializer=list(initializers),
    )
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)])
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(folder, file_name))


def scaled(folder, file_name, factor):
    save(folder, file_name, [helper.make_node("Mul", ["mag", "factor"], ["vocal_mag"])], "vocal_mag",
         initializers=[scalar("factor", factor)])


def main(folder):
    os.makedirs(folder, exist_ok=True)
    save(folder, "identity.onnx", [helper.make_node("Identity", ["mag"], ["vocal_mag"])], "vocal_mag")
    scaled(folder, "zero.onnx", 0.0)
    scaled(folder, "half.onnx", 0.5)
    scaled(folder, "loud.onnx", 1000.0)
    save(folder, "wrong_output.onnx", [helper.make_node("Identity", ["mag"], ["voice"])], "voice")
    save(folder, "wrong_input.onnx", [helper.make_node("Identity", ["spec"], ["vocal_mag"])], "vocal_mag",
         input_name="spec")
    save(folder, "integer.onnx", [helper.make_node("Cast", ["mag"], ["vocal_mag"], to=TensorProto.INT32)],
         "vocal_mag", output_type=TensorProto.INT32)
    # One frame fewer than the input: too few values for the mask.
    save(folder, "short.onnx", [helper.make_node("Slice", ["mag", "starts", "ends", "axes"], ["vocal_mag"])],
         "vocal_mag", initializers=[
             numpy_helper.from_array(np.array([0], dtype=np.int64), "starts"),
             numpy_helper.from_array(np.array([-1], dtype=np.int64), "ends"),
             numpy_helper.from_array(np.array([3], dtype=np.int64), "axes"),
         ])
    # ONNX Runtime warns about an initializer that no node uses.
    save(folder, "unused_initializer.onnx", [helper.make_node("Identity", ["mag"], ["vocal_mag"])], "vocal_mag",
         initializers=[scalar("unused", 1.0)])
    # 0 / 0 everywhere.
    save(folder, "nan.onnx", [
        helper.make_node("Sub", ["mag", "mag"], ["zero"]),
        helper.make_node("Div", ["zero", "zero"], ["vocal_mag"]),
    ], "vocal_mag")


if __name__ == "__main__":
    main(sys.argv[1])
