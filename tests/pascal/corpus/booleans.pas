program bools;
var
  a, b: boolean;
  i, j: integer;
begin
  for i := 0 to 1 do
    for j := 0 to 1 do
    begin
      a := i = 1;
      b := j = 1;
      writeln(a:6, b:6, a and b:6, a or b:6, a xor b:6, not a:6);
    end;
  i := 5;
  writeln((i > 3) and (i < 10), ' ', (i < 3) or (i > 4));
  writeln(not (i = 5) or (i mod 2 = 1));
  writeln(a = b, ' ', a <> b, ' ', false < true);
  writeln(12 and 10, ' ', 12 or 3, ' ', 12 xor 5, ' ', not 0);
  b := (i > 0) = true;
  writeln(b);
end.
