// The page's one module script.
import "./style.css";
import { start } from "./shell";

start();
