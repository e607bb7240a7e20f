program repeats;
var
  n, steps: integer;
  x: real;
begin
  n := 27;
  steps := 0;
  repeat
    if odd(n) then
      n := 3 * n + 1
    else
      n := n div 2;
    steps := steps + 1;
  until n = 1;
  writeln(steps);
  n := 5;
  repeat
    n := n + 1;
  until true;
  writeln(n);
  x := 1;
  repeat
    x := x / 2;
    n := n + 1
  until x < 0.001;
  writeln(n, ' ', x:0:5);
end.
