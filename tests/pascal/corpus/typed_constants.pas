program typedconst;
const
  N = 3;
  days: array[1..7] of integer = (31, 28, 31, 30, 31, 30, 31);
  grid: array[1..N, 1..2] of real = ((1.5, 2), (3, -4.25), (0, 0.5));
  flags: array[0..2] of boolean = (true, false, true);
  letters: array[1..4] of char = ('p', 'a', 's', 'c');
  limit: integer = 10;
  scale: real = 0.5;
var
  total: integer = 100;
  i: integer;
begin
  for i := 1 to 7 do
    total := total + days[i];
  writeln(total);
  for i := 1 to N do
    writeln(grid[i, 1]:6:2, grid[i, 2]:6:2);
  for i := 0 to 2 do
    write(flags[i], ' ');
  writeln;
  for i := 1 to 4 do
    write(letters[i]);
  writeln;
  writeln(limit * scale:0:1);
  limit := limit + 1;
  writeln(limit);
  writeln(grid[2, 2]);
end.
