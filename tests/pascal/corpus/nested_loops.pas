program nested;
var
  i, j, k, count: integer;
begin
  for i := 1 to 9 do
  begin
    for j := 1 to 9 do
      write(i * j:3);
    writeln;
  end;
  count := 0;
  for i := 1 to 5 do
    for j := i to 5 do
      for k := j to 5 do
        count := count + 1;
  writeln(count);
  i := 1;
  while i <= 3 do
  begin
    j := i;
    repeat
      write(i, j, ' ');
      j := j + 1;
    until j > 3;
    i := i + 1;
  end;
  writeln;
end.
