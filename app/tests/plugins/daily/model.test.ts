import { expect, it } from "vitest";
import { dailyTemplate, localDate } from "../../../src/plugins/daily/model";

it("names a day of the local calendar with leading zeros, and starts its note with the date", () => {
  expect(localDate(new Date(2024, 0, 5, 23, 59))).toBe("2024-01-05");
  expect(localDate(new Date(987, 11, 31, 0, 0))).toBe("0987-12-31");
  expect(dailyTemplate("2024-01-05")).toBe("# 2024-01-05\n\n");
});
